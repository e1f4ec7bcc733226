// Saving and opening a table of 1,000,000 cells, beside the time xmllint takes to parse
// the same file.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "files/WorkFileReader.h"
#include "files/WorkFileWriter.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    constexpr int kCols = 1000, kRows = 1000;
    TTable table = FreshTable();
    table.Title = QStringLiteral("百万セル");
    table.Grid.SetColCount(kCols);
    table.Grid.SetRowCount(kRows);
    table.InitCellInfo();
    for (int c = 1; c < kCols; ++c)
        for (int r = 1; r < kRows; ++r) {
            TCellInfo& cell = table.CellInfo[c][r];
            cell.Text = QStringLiteral("値 %1 & <%2>").arg(c).arg(r);
            cell.Bold = (c + r) % 3 == 0;
            cell.BackColor =
                static_cast<TColor>((c * 2654435761u + static_cast<unsigned>(r)) & 0xFFFFFF);
        }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("million.tbn"));

    QElapsedTimer timer;
    timer.start();
    WriteWorkFile(table, path);
    const double saveMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;

    timer.restart();
    TTable back = FreshTable();
    ReadWorkFile(path, back);
    const double openMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    const bool same = back.CellInfo == table.CellInfo;

    timer.restart();
    const int xmllint =
        QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    const double xmllintMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;

    std::printf("work file of %d cells, %.1f MB\n", kCols * kRows, QFileInfo(path).size() / 1e6);
    std::printf("save:              %8.0f ms\n", saveMs);
    std::printf("open:              %8.0f ms (read back equal: %s)\n", openMs, same ? "yes" : "NO");
    if (xmllint == 0)
        std::printf("xmllint --noout:   %8.0f ms (parse only)\n", xmllintMs);
    else
        std::printf("xmllint --noout:   not run (exit %d; install libxml2-utils)\n", xmllint);
    return same ? 0 : 1;
}
