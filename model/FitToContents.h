// The column width or row height that shows a line's texts whole, as the cells draw them:
// each cell in its own font, size and style, with its line breaks, prefix marks and the
// margins around the text. Fonts and the widths of texts already measured are kept, so
// that fitting many lines of a large table measures each distinct text once per font.
#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <tuple>
#include <vector>

#include "model/Table.h"

class TFitMeasure {
  public:
    // Space beside the text: the pages draw it 3 pixels in from the cell's left edge (the
    // grid 2), both 2 pixels down; the same is left free on the far side.
    static constexpr int kLeftMargin = 3;
    static constexpr int kRightMargin = 2;
    static constexpr int kTopMargin = 2;
    static constexpr int kBottomMargin = 2;

    TFitMeasure();
    ~TFitMeasure();
    TFitMeasure(const TFitMeasure&) = delete;
    TFitMeasure& operator=(const TFitMeasure&) = delete;

    // The width of column `col` that shows the widest line of its data cells whole; a column
    // without any text gets the default width. Within the size limits.
    int ColumnWidth(const TTable& table, int col);
    // The height of row `row` that shows the cell with the most lines whole; a row without
    // any text gets the default height. Within the size limits.
    int RowHeight(const TTable& table, int row);

    // How many texts were laid out to measure them (the rest came from what was kept).
    long long Measured() const { return measured_; }

  private:
    struct Font;
    Font& FontOf(const TCellInfo& cell);
    int TextWidth(const TCellInfo& cell);
    int TextHeight(const TCellInfo& cell);

    using Key = std::tuple<QString, int, bool, bool, bool>;
    std::vector<std::pair<Key, std::unique_ptr<Font>>> fonts_;
    std::size_t last_ = 0;  // the font of the cell before: neighbours mostly share one
    long long measured_ = 0;
};
