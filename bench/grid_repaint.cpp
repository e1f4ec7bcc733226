// Repaint time of the grid:
//  - with 10 rows and with 100,000 rows: only the cells in view are drawn, so both should
//    take about the same time;
//  - of a rich view (the main window at 1920 × 1080, cells of mixed fonts, sizes, styles,
//    colours, alignments and texts of several lines), beside a QTableView of the same size
//    showing the same texts in the same fonts and colours, repainted as often in the same run.
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/MainForm.h"
#include "bench/BenchDialogs.h"
#include "platform/CellTextDraw.h"
#include "platform/Fonts.h"
#include "platform/GridWidget.h"
#include "platform/SystemColors.h"
#include "tests/support/RichTable.h"
#include "tests/support/WindowParts.h"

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

// Every cell different, as a formatted sheet looks, in columns and rows of many sizes.
TTable RichTable() {
    TTable t;
    t.Grid.SetColCount(40);
    t.Grid.SetRowCount(200);
    t.InitCellInfo();
    SizeRichLines(t, 70, 18, 30);
    FillRichCells(t, QStringLiteral("a*b c<d>"));
    t.MarkSaved();
    return t;
}

// The same cells as a QTableView shows them: a model of the texts (one line break each),
// fonts, colours and alignments, the same column widths and row heights, the header numbers.
std::unique_ptr<QStandardItemModel> ModelOf(const TTable& t) {
    const int cols = t.Grid.ColCount() - 1, rows = t.Grid.RowCount() - 1;
    auto model = std::make_unique<QStandardItemModel>(rows, cols);
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r) {
            const TCellInfo& cell = t.CellInfo[c + 1][r + 1];
            auto* item = new QStandardItem(
                QString(cell.Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            item->setFont(CellFont(cell));
            item->setForeground(ResolveColor(cell.FontColor));
            item->setBackground(ResolveColor(cell.BackColor));
            item->setTextAlignment(Qt::AlignTop | (cell.WFormat == 1   ? Qt::AlignHCenter
                                                   : cell.WFormat == 2 ? Qt::AlignRight
                                                                       : Qt::AlignLeft));
            model->setItem(r, c, item);
        }
    return model;
}

constexpr int kRichRepaints = 40;

double RepaintMs(const std::function<void()>& repaint) {
    repaint();  // fonts and glyphs made before the clock starts, for both alike
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kRichRepaints; ++i) repaint();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6 / kRichRepaints;
}

// `imageDir`, when given, receives both views as PNG files, to compare by eye.
void RichView(const QString& imageDir) {
    TTable table = RichTable();
    auto model = ModelOf(table);
    auto form = std::make_unique<TMainForm>();
    form->SetDialogs(std::make_unique<TBenchDialogs>(true));
    form->resize(1920, 1080);
    form->show();
    form->RestoreTable(TTable(table));
    QApplication::processEvents();
    TStringGrid* grid = Grid(*form);
    const QSize size = grid->size();

    QTableView view;
    view.setModel(model.get());
    // Lines are neither wrapped nor cut short with an ellipsis, as the grid shows them.
    view.setWordWrap(false);
    view.setTextElideMode(Qt::ElideNone);
    view.resize(size);
    view.horizontalHeader()->setMinimumSectionSize(1);
    view.verticalHeader()->setMinimumSectionSize(1);
    view.horizontalHeader()->setFixedHeight(table.Grid.RowHeight(0) + 1);
    view.verticalHeader()->setFixedWidth(table.Grid.ColWidth(0) + 1);
    for (int c = 1; c < table.Grid.ColCount(); ++c)
        view.setColumnWidth(c - 1, table.Grid.ColWidth(c) + 1);
    for (int r = 1; r < table.Grid.RowCount(); ++r)
        view.setRowHeight(r - 1, table.Grid.RowHeight(r) + 1);
    view.show();
    QApplication::processEvents();

    // In turns, so that the machine's load falls on both alike; the best turn of each.
    double ours = 1e300, anchor = 1e300;
    for (int turn = 0; turn < 5; ++turn) {
        ours = std::min(ours, RepaintMs([grid] { grid->viewport()->repaint(); }));
        anchor = std::min(anchor, RepaintMs([&view] {
                              view.viewport()->repaint();
                              view.horizontalHeader()->viewport()->repaint();
                              view.verticalHeader()->viewport()->repaint();
                          }));
    }
    std::printf("rich view, grid %d x %d (window 1920 x 1080), %d cells drawn:\n", size.width(),
                size.height(), grid->CellsDrawnLastPaint());
    std::printf("  anchor: QTableView, same cells and size  %7.3f ms per repaint\n", anchor);
    std::printf("  grid (main window)                       %7.3f ms per repaint\n", ours);
    std::printf("  ratio grid / QTableView: %.2f (goal <= 1.0)\n", ours / anchor);
    if (!imageDir.isEmpty()) {
        grid->viewport()->grab().save(imageDir + QStringLiteral("/grid.png"));
        view.grab().save(imageDir + QStringLiteral("/qtableview.png"));
    }
    form->SetDialogs(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    RegisterFontSubstitutes();
    const Result small = Measure(10, 5);
    const Result large = Measure(100000, 50000);
    std::printf("grid repaint, 10 rows:      %.3f ms per repaint (%d cells drawn)\n",
                small.msPerRepaint, small.cellsDrawn);
    std::printf(
        "grid repaint, 100000 rows:  %.3f ms per repaint (%d cells drawn, scrolled to row 50000)\n",
        large.msPerRepaint, large.cellsDrawn);
    std::printf("ratio large/small: %.2f\n", large.msPerRepaint / small.msPerRepaint);
    // bench_grid_repaint --images DIR: the rich view and its anchor saved as pictures too.
    const QStringList args = QCoreApplication::arguments();
    const qsizetype images = args.indexOf(QStringLiteral("--images"));
    RichView(images >= 0 && images + 1 < args.size() ? args[images + 1] : QString());
    return 0;
}
