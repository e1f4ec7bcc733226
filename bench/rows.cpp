// Whole-table commands on the largest tables, each beside a plain loop over the same cells
// measured in the same run:
//  - select all + bold on 4,194,304 cells, its undo and redo, against one loop writing every
//    cell's bold flag; and the bytes the undo step keeps;
//  - one row inserted at the top of a table that grows to 1,048,576 rows, and deleted again,
//    against one pass that moves every row's cells by one place.
#include <QApplication>
#include <QElapsedTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "app/MainForm.h"
#include "bench/BenchDialogs.h"
#include "model/EditStep.h"
#include "model/Limits.h"
#include "platform/Fonts.h"
#include "tests/support/WindowParts.h"

namespace {

double Ms(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The best of a few runs of a loop: the anchor is what the machine does at its best.
double BestMs(int runs, const std::function<void(int run)>& work) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) best = std::min(best, Ms([&] { work(i); }));
    return best;
}

void Line(const char* what, double ms, double anchor) {
    std::printf("  %-44s %9.1f ms   %5.2f x anchor\n", what, ms, ms / anchor);
}

TTable Table(int cols, int rows) {
    TTable t;
    t.Grid.SetColCount(cols);
    t.Grid.SetRowCount(rows);
    t.InitCellInfo();
    t.MarkSaved();
    return t;
}

std::unique_ptr<TMainForm> Window(TTable&& table) {
    auto form = std::make_unique<TMainForm>();
    form->SetDialogs(std::make_unique<TBenchDialogs>(true));
    form->show();
    form->RestoreTable(std::move(table));
    QApplication::processEvents();
    return form;
}

void BoldOnEveryCell() {
    const int side = 2048;  // 2048 × 2048 = the largest cell count
    TTable t = Table(side, side);
    std::printf("select all + bold, %d x %d = %lld cells\n", side, side,
                static_cast<long long>(side) * side);
    const double anchor = BestMs(3, [&](int run) {
        for (int c = 0; c < side; ++c)
            for (TCellInfo& cell : t.CellInfo[c]) cell.Bold = run % 2 == 0;
    });
    for (int c = 0; c < side; ++c)
        for (TCellInfo& cell : t.CellInfo[c]) cell.Bold = false;
    std::printf("  %-44s %9.1f ms\n", "anchor: one loop writing every bold flag", anchor);

    // What the undo step keeps, made as the command makes it.
    {
        TEditStep step(QStringLiteral("太字"), t);
        step.WriteField(t, TCellRange{1, 1, side - 1, side - 1}, &TCellInfo::Bold, true);
        std::printf("  %-44s %9zu bytes (goal <= 1 MB)\n", "undo step keeps", step.Bytes());
        step.Undo(t);
    }

    // The commands run three times each, as the anchor did; the best of each is shown.
    auto form = Window(std::move(t));
    Grid(*form)->MoveTo(1, 1);
    double bold = 1e300, undo = 1e300, redo = 1e300;
    for (int round = 0; round < 3; ++round) {
        bold = std::min(bold, Ms([&] {
                            Action(*form, "selectAllAction")->trigger();
                            Button(*form, "boldButton")->click();
                        }));
        undo = std::min(undo, Ms([&] { Action(*form, "undoAction")->trigger(); }));
        redo = std::min(redo, Ms([&] { Action(*form, "redoAction")->trigger(); }));
        if (!form->CurrentTable().CellInfo[side - 1][side - 1].Bold) {
            std::fprintf(stderr, "the last cell is not bold after redo\n");
            std::exit(1);
        }
        Action(*form, "undoAction")->trigger();
    }
    Line("select all + bold (tool bar button)", bold, anchor);
    Line("undo", undo, anchor);
    Line("redo", redo, anchor);
}

void RowAtTheTop() {
    const int cols = 4;
    const int rows = Limits::kMaxRows - 1;  // one row more is the largest row count
    TTable t = Table(cols, rows);
    std::printf("insert one row at the top, %d columns x %d rows -> %d rows\n", cols, rows,
                rows + 1);
    const double anchor = BestMs(3, [&](int run) {
        for (int c = 0; c < cols; ++c) {
            std::vector<TCellInfo>& column = t.CellInfo[c];
            if (run % 2 == 0)
                std::move_backward(column.begin(), column.end() - 1, column.end());
            else
                std::move(column.begin() + 1, column.end(), column.begin());
        }
    });
    t.InitCellInfo();
    std::printf("  %-44s %9.1f ms\n", "anchor: one pass moving every row by one place", anchor);

    auto form = Window(std::move(t));
    Grid(*form)->MoveTo(1, 1);
    auto check = [&](int expected) {
        if (form->CurrentTable().Grid.RowCount() != expected) {
            std::fprintf(stderr, "%d rows, not %d\n", form->CurrentTable().Grid.RowCount(),
                         expected);
            std::exit(1);
        }
    };
    // The first insert into the table as it was read is shown by itself; then three rounds
    // of insert, delete and the two undos, the best of each.
    Line("first insert at the top (row > insert)",
         Ms([&] { Action(*form, "insertRowAction")->trigger(); }), anchor);
    check(rows + 1);
    Action(*form, "undoAction")->trigger();
    check(rows);
    double insert = 1e300, remove = 1e300, undoRemove = 1e300, undoInsert = 1e300;
    for (int round = 0; round < 3; ++round) {
        Grid(*form)->MoveTo(1, 1);
        insert = std::min(insert, Ms([&] { Action(*form, "insertRowAction")->trigger(); }));
        check(rows + 1);
        remove = std::min(remove, Ms([&] { Action(*form, "deleteRowAction")->trigger(); }));
        check(rows);
        undoRemove = std::min(undoRemove, Ms([&] { Action(*form, "undoAction")->trigger(); }));
        check(rows + 1);
        undoInsert = std::min(undoInsert, Ms([&] { Action(*form, "undoAction")->trigger(); }));
        check(rows);
    }
    Line("insert one row at the top (row > insert)", insert, anchor);
    Line("delete it again (row > delete)", remove, anchor);
    Line("undo the delete", undoRemove, anchor);
    Line("undo the insert", undoInsert, anchor);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    RegisterFontSubstitutes();
    BoldOnEveryCell();
    RowAtTheTop();
    return 0;
}
