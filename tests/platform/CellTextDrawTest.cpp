#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPainter>

#include "platform/CellTextDraw.h"
#include "platform/SystemColors.h"
#include "tests/support/DocumentCells.h"
#include "tests/support/InkExtent.h"
#include "tests/support/MainWindowFixture.h"

namespace {

using CellTextInGrid = MainWindowTest;

// The grid draws a tab unexpanded, as the pages do: it advances like a blank, one
// character of the font, never to a tab stop, whatever the alignment.
TEST_F(CellTextInGrid, TabsAdvanceOneCharacter) {
    const QString texts[] = {QStringLiteral("A\tB"), QStringLiteral("A B"), QStringLiteral("AB")};
    // Rows 2 to 4, away from the current cell; one alignment a row.
    EditCells(*form, [&texts](TCellInfoArray& cells) {
        for (int format = 0; format < 3; ++format)
            for (int col = 1; col <= 3; ++col) {
                TCellInfo& cell = cells[col][2 + format];
                cell.Text = texts[col - 1];
                cell.WFormat = format;
            }
    });
    Grid(*form)->viewport()->update();
    Settle();
    const QImage grid = Grid(*form)->viewport()->grab().toImage();
    const TCellInfo& sample = form->CurrentTable().CellInfo[1][2];
    const int space = QFontMetrics(CellFont(sample)).horizontalAdvance(u' ');
    ASSERT_GT(space, 0);
    for (int format = 0; format < 3; ++format) {
        SCOPED_TRACE(testing::Message() << "format " << format);
        auto area = [&](int col) {
            return Grid(*form)->CellRect(col, 2 + format).adjusted(2, 2, -1, -1);
        };
        ASSERT_EQ(area(1).size(), area(3).size());
        const QRgb background = grid.pixel(area(1).topLeft());
        ExpectTabDrawnAsOneBlank(grid, area(1), area(2), area(3), {background}, space, format);
    }
}

// Cells of many fonts (faces, sizes and styles) look in the grid exactly as the cell text
// rule draws them with a font made for the cell alone, however many fonts the grid keeps.
TEST_F(CellTextInGrid, EveryCellInItsOwnFontAsTheTextRuleDrawsIt) {
    const QString faces[] = {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("ＭＳ 明朝"),
                             QStringLiteral("DejaVu Sans"), QStringLiteral("no such face")};
    // Every data cell but the current one's row, which carries the grid's frame.
    const int cols = form->CurrentTable().CellInfo.ColCount() - 1;
    const int rows = form->CurrentTable().CellInfo.RowCount() - 2;
    ASSERT_GE(cols * rows, 8) << "enough cells for many fonts";
    EditCells(*form, [&](TCellInfoArray& cells) {
        for (int col = 1; col <= cols; ++col)
            for (int row = 2; row < 2 + rows; ++row) {
                TCellInfo& cell = cells[col][row];
                const int n = col * rows + row;
                cell.Text = QStringLiteral("g表%1&x").arg(n);
                cell.FontName = faces[n % 4];
                cell.FontSize = 8 + n % 9;
                cell.Bold = n % 2 != 0;
                cell.Italic = n % 3 == 0;
                cell.Underline = n % 5 == 0;
                cell.WFormat = n % 3;
                cell.FontColor = static_cast<TColor>(0x102030 * (n % 7));
            }
    });
    for (int paint = 0; paint < 2; ++paint) {
        SCOPED_TRACE(testing::Message() << "paint " << paint);
        Grid(*form)->viewport()->repaint();
        const QImage grid =
            Grid(*form)->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int col = 1; col <= cols; ++col)
            for (int row = 2; row < 2 + rows; ++row) {
                const QRect rect = Grid(*form)->CellRect(col, row);
                ASSERT_FALSE(rect.isEmpty()) << col << ',' << row;
                const TCellInfo& cell = form->CurrentTable().CellInfo[col][row];
                QImage expected(rect.size(), QImage::Format_RGB32);
                expected.fill(ResolveColor(cell.BackColor));
                {
                    QPainter painter(&expected);
                    DrawCellText(painter, QRect(QPoint(2, 2), rect.size() - QSize(2, 2)), cell.Text,
                                 cell.WFormat, CellFont(cell), ResolveColor(cell.FontColor));
                }
                const QRect inner(QPoint(2, 2), rect.size() - QSize(3, 3));
                EXPECT_EQ(grid.copy(inner.translated(rect.topLeft())), expected.copy(inner))
                    << "cell " << col << ',' << row;
            }
    }
}

}  // namespace
