// The column width or row height that shows a line's texts whole, as the cells draw them:
// each cell in its own font, size and style, with its line breaks, prefix marks and the
// margins around the text. Fonts and the widths of texts already measured are kept, so
// that fitting many lines of a large table measures each distinct text once per font.
#pragma once

#include <QHash>
#include <QString>
#include <unordered_map>

#include "model/CellFonts.h"
#include "model/Table.h"

class TFitMeasure {
  public:
    TFitMeasure() = default;
    TFitMeasure(const TFitMeasure&) = delete;
    TFitMeasure& operator=(const TFitMeasure&) = delete;

    // The width of column `col` that shows the widest line of its data cells whole; a column
    // without any text gets the default width. Within the size limits.
    int ColumnWidth(const TTable& table, int col);
    // The height of row `row` that shows the cell with the most lines whole; a row without
    // any text gets the default height. Within the size limits.
    int RowHeight(const TTable& table, int row);

  private:
    int TextWidth(const TCellInfo& cell);
    int TextHeight(const TCellInfo& cell);

    TCellFonts fonts_;
    // The widths of whole cell texts already measured, by font and text.
    std::unordered_map<const CellTextFont*, QHash<QString, int>> widths_;
};
