// One cell's text and format (TCellInfo), the two-dimensional model of all cells
// (indexed CellInfo[column][row]) and the default cell.
#pragma once

#include <QFont>
#include <QString>
#include <cstdint>
#include <vector>

#include "platform/Fonts.h"
#include "platform/SystemColors.h"

struct TCellInfo {
    QString Text;  // may hold line breaks as CR LF pairs
    std::int32_t FontSize = 0;
    QString FontName;
    TColor FontColor = 0;
    TColor BackColor = 0;
    std::int32_t WFormat = 0;  // 0 left, 1 centred, 2 right
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;

    bool operator==(const TCellInfo&) const = default;
};

// The font a cell is drawn in, on the grid, in the editor and on the pages: its face (the
// proportional Gothic face when the name is empty), size and styles; never struck out.
QFont CellFont(const TCellInfo& cell);

// The proportional Gothic face every new cell is drawn in.
inline QString DefaultFontName() { return ProportionalGothicFace(); }

// Empty text, size 9, proportional Gothic, black on white, left-aligned, no styles.
TCellInfo DefaultCell();

class TCellInfoArray {
  public:
    int ColCount() const { return static_cast<int>(columns_.size()); }
    int RowCount() const { return columns_.empty() ? 0 : static_cast<int>(columns_[0].size()); }

    // Keeps every record that exists in both sizes; new records are all-zero records
    // (empty strings, zero numbers and colours, false flags), not default cells. When memory
    // runs out the array stays as it was.
    void Resize(int cols, int rows);

    // Sets every record to the default cell.
    void ResetToDefault();

    // Takes out `count` whole columns from `first` on, moving the later ones down. When
    // memory runs out the array stays as it was.
    std::vector<std::vector<TCellInfo>> TakeColumns(int first, int count);
    // Puts whole columns (each as long as the others) in before column `at`. When memory
    // runs out the array stays as it was.
    void PutColumns(int at, std::vector<std::vector<TCellInfo>> columns);

    std::vector<TCellInfo>& operator[](int col) { return columns_[static_cast<size_t>(col)]; }
    const std::vector<TCellInfo>& operator[](int col) const {
        return columns_[static_cast<size_t>(col)];
    }

    bool operator==(const TCellInfoArray&) const = default;

  private:
    std::vector<std::vector<TCellInfo>> columns_;
};
