// tabulon-cli: converts and exports tables without a display, with the program's own
// reading, writing and page-making code.
#include <QGuiApplication>
#include <QStringList>
#include <cstdio>

#include "files/CsvImport.h"
#include "files/WorkFileReader.h"
#include "files/WorkFileWriter.h"
#include "platform/Errors.h"

namespace {

constexpr const char* kUsage =
    "usage: tabulon-cli convert INPUT OUTPUT\n"
    "       tabulon-cli --help\n"
    "\n"
    "INPUT is read as a CSV file when its name ends in .csv (any case), otherwise as a\n"
    "work file, into a fresh 5 x 5 table.\n"
    "  convert   writes the table as a work file to OUTPUT\n";

void PrintError(const QString& message) {
    std::fputs(message.toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
}

int UsageError(const QString& problem) {
    PrintError(QStringLiteral("tabulon-cli: ") + problem);
    std::fputs(kUsage, stderr);
    return 2;
}

// Reads INPUT as the program's CSV import or open command would, into the start state.
TTable LoadTable(const QString& input) {
    TTable table = FreshTable();
    if (input.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        ImportCsvFile(input, table);
    else
        ReadWorkFile(input, table);
    return table;
}

int Convert(const QStringList& args) {
    if (args.size() != 2) return UsageError(QStringLiteral("convert takes INPUT and OUTPUT"));
    const TTable table = LoadTable(args[0]);
    WriteWorkFile(table, args[1]);
    return 0;
}

// Qt's own diagnostics (such as a missing runtime directory) are not the tool's output.
void DropQtMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(DropQtMessages);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) return UsageError(QStringLiteral("no command given"));
    if (args[0] == u"--help" || args[0] == u"-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const QString command = args.takeFirst();
    try {
        if (command == u"convert") return Convert(args);
        return UsageError(QStringLiteral("unknown command '%1'").arg(command));
    } catch (const TabulonError& e) {
        PrintError(e.Message());
        return 1;
    }
}
