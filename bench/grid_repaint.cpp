// Repaint time of the grid with 10 rows and with 100,000 rows: only the cells in view
// are drawn, so both should take about the same time.
#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <cstdio>

#include "platform/CellTextDraw.h"
#include "platform/Fonts.h"
#include "platform/GridWidget.h"

namespace {

struct Result {
    double msPerRepaint;
    int cellsDrawn;
};

Result Measure(int rows, int scrollTo) {
    TGridShape shape;
    shape.SetColCount(10);
    shape.SetRowCount(rows);
    TStringGrid grid(shape);
    grid.resize(545, 292);
    const QFont font = TextFont(QString(), 9);
    // The lambda keeps a reference to font, which works because the grid lives in the same scope
    // and is destroyed first.
    grid.OnDrawCell = [&font](QPainter& p, int col, int row, const QRect& rect, TGridDrawState) {
        DrawCellText(p, rect.adjusted(2, 2, 0, 0), QStringLiteral("セル %1-%2").arg(col).arg(row),
                     0, font, Qt::black);
    };
    grid.show();
    // Showing the window is handled before the scroll, and the scroll's own events before the
    // clock starts, so neither falls into the measured time.
    QApplication::processEvents();
    grid.MoveTo(1, scrollTo);
    QApplication::processEvents();
    constexpr int kRepaints = 300;
    QElapsedTimer timer;
    timer.start();
    // repaint() paints at once, whereas update() would merge the 300 requests into fewer paints.
    for (int i = 0; i < kRepaints; ++i) grid.viewport()->repaint();
    // Nanoseconds become milliseconds, then an average: 600 ms in all gives 2 ms per repaint. The
    // cell count is that of the last repaint alone.
    return {static_cast<double>(timer.nsecsElapsed()) / 1e6 / kRepaints,
            grid.CellsDrawnLastPaint()};
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    RegisterFontSubstitutes();
    // Both runs go to the middle of their rows with the same window size, so the row count is what
    // differs.
    const Result small = Measure(10, 5);
    const Result large = Measure(100000, 50000);
    std::printf("grid repaint, 10 rows:      %.3f ms per repaint (%d cells drawn)\n",
                small.msPerRepaint, small.cellsDrawn);
    std::printf(
        "grid repaint, 100000 rows:  %.3f ms per repaint (%d cells drawn, scrolled to row 50000)\n",
        large.msPerRepaint, large.cellsDrawn);
    std::printf("ratio large/small: %.2f\n", large.msPerRepaint / small.msPerRepaint);
    return 0;
}
