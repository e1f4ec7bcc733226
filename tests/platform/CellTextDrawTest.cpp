#include <gtest/gtest.h>

#include <QFontMetrics>

#include "platform/CellTextDraw.h"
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

}  // namespace
