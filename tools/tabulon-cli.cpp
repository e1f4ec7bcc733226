// tabulon-cli: converts and exports tables without a display, with the program's own
// reading, writing and page-making code.
#include <QGuiApplication>
#include <QStringList>
#include <cstdio>
#include <optional>

#include "files/CsvImport.h"
#include "files/WorkFileReader.h"
#include "files/WorkFileWriter.h"
#include "output/OutputRun.h"
#include "platform/Errors.h"
#include "platform/Fonts.h"

namespace {

constexpr const char* kUsage =
    "usage: tabulon-cli convert INPUT OUTPUT\n"
    "       tabulon-cli export INPUT [--out DIR] [--mode frame-first|size-first|shrink|as-is]\n"
    "                                [--order across|down] [--title TEXT]\n"
    "       tabulon-cli --help\n"
    "\n"
    "INPUT is read as a CSV file when its name ends in .csv (any case), otherwise as a\n"
    "work file, into a fresh 5 x 5 table.\n"
    "  convert   writes the table as a work file to OUTPUT\n"
    "  export    writes the table's JPEG pages into DIR (default: the current directory),\n"
    "            named as the program names them, and prints each file's path; the title\n"
    "            is the table's own unless --title is given (default mode frame-first,\n"
    "            default order across)\n";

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

int Export(const QStringList& args) {
    QString input;
    QString directory = QStringLiteral(".");
    TOutputMode mode = omFrameFirst;
    TPageOrder order = pgAcrossFirst;
    std::optional<QString> title;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool isOption =
            arg == u"--out" || arg == u"--mode" || arg == u"--order" || arg == u"--title";
        if (!isOption) {
            if (!input.isEmpty())
                return UsageError(QStringLiteral("unexpected argument '%1'").arg(arg));
            input = arg;
            continue;
        }
        if (i + 1 >= args.size()) return UsageError(QStringLiteral("%1 needs a value").arg(arg));
        const QString value = args[++i];
        if (arg == u"--out") {
            directory = value;
        } else if (arg == u"--title") {
            title = value;
        } else if (arg == u"--mode") {
            static const QStringList modes = {QStringLiteral("frame-first"),
                                              QStringLiteral("size-first"),
                                              QStringLiteral("shrink"), QStringLiteral("as-is")};
            const qsizetype index = modes.indexOf(value);
            if (index < 0) return UsageError(QStringLiteral("unknown mode '%1'").arg(value));
            mode = static_cast<TOutputMode>(index);
        } else if (value == u"across") {
            order = pgAcrossFirst;
        } else if (value == u"down") {
            order = pgDownFirst;
        } else {
            return UsageError(QStringLiteral("unknown order '%1'").arg(value));
        }
    }
    if (input.isEmpty()) return UsageError(QStringLiteral("export takes INPUT"));
    const TTable table = LoadTable(input);
    const TOutputResult result =
        ExportPages(table, title.value_or(table.Title), mode, order, directory);
    for (const QString& path : result.written) {
        std::fputs(path.toUtf8().constData(), stdout);
        std::fputc('\n', stdout);
    }
    return 0;
}

// Qt's own diagnostics (such as a missing runtime directory) are not the tool's output.
void DropQtMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(DropQtMessages);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    RegisterFontSubstitutes();
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) return UsageError(QStringLiteral("no command given"));
    if (args[0] == u"--help" || args[0] == u"-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const QString command = args.takeFirst();
    try {
        if (command == u"convert") return Convert(args);
        if (command == u"export") return Export(args);
        return UsageError(QStringLiteral("unknown command '%1'").arg(command));
    } catch (const TabulonError& e) {
        PrintError(e.Message());
        return 1;
    }
}
