// Tables whose every cell differs, as a formatted sheet looks, for the tests and the
// benchmarks that draw, save and read such sheets.
#pragma once

#include <QString>

#include "model/Table.h"

// Column widths colBase + (c·37 mod 60) and row heights rowBase + (r·13 mod rowSpread), for
// every data column and row of `table` as it is shaped.
inline void SizeRichLines(TTable& table, int colBase, int rowBase, int rowSpread) {
    for (int c = 1; c < table.Grid.ColCount(); ++c)
        table.Grid.SetColWidth(c, colBase + (c * 37) % 60);
    for (int r = 1; r < table.Grid.RowCount(); ++r)
        table.Grid.SetRowHeight(r, rowBase + (r * 13) % rowSpread);
}

// Fills every data cell of `table` as it is shaped: four faces, sizes 8 to 14, bold, italic
// and underlined cells, named and direct colours, three alignments, and texts of one to three
// lines of six words. The sixth word is the caller's (each has the characters it cares
// about: escape codes, paint); with `numberedLines` every line after the first ends with its
// row number times its line number, so that lines differ from row to row.
inline void FillRichCells(TTable& table, const QString& sixthWord, bool numberedLines = false) {
    static const QString fonts[] = {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("ＭＳ 明朝"),
                                    QStringLiteral("ＭＳ ゴシック"), QStringLiteral("Arial")};
    const QString words[] = {QStringLiteral("売上"),        QStringLiteral("東京都千代田区"),
                             QStringLiteral("合計 [税込]"), QStringLiteral("Total 10%"),
                             QStringLiteral("ｶﾀｶﾅ"),        sixthWord};
    static const TColor named[] = {0x000000FF, 0x00008000, 0x00800000, 0x00C0C0C0, 0x00FFFFFF};
    for (int c = 1; c < table.Grid.ColCount(); ++c)
        for (int r = 1; r < table.Grid.RowCount(); ++r) {
            const unsigned k = static_cast<unsigned>(c) * 7919u + static_cast<unsigned>(r) * 31u;
            TCellInfo& cell = table.CellInfo[c][r];
            cell.Text = words[k % 6];
            for (unsigned line = 1; line <= k % 3; ++line) {
                cell.Text += QStringLiteral("\r\n") + words[(k + line) % 6];
                if (numberedLines) cell.Text += QString::number(r * line);
            }
            cell.FontName = fonts[(k / 3) % 4];
            cell.FontSize = 8 + static_cast<int>(k % 7);
            cell.Bold = k % 2 == 0;
            cell.Italic = k % 5 == 0;
            cell.Underline = k % 11 == 0;
            cell.WFormat = static_cast<int>(k % 3);
            cell.FontColor = k % 4 == 0 ? named[k % 5] : static_cast<TColor>(k & 0x7F7F7F);
            cell.BackColor =
                k % 3 == 0 ? named[(k / 5) % 5] : static_cast<TColor>((k * 2654435761u) & 0xFFFFFF);
        }
}
