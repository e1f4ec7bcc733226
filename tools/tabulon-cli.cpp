// tabulon-cli: converts and exports tables without a display, with the program's own
// reading, writing and page-making code.
#include <unistd.h>

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QStringList>
#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <utility>

#include "files/CsvImport.h"
#include "files/CsvReader.h"
#include "files/CsvWriter.h"
#include "files/WorkFileReader.h"
#include "files/WorkFileWriter.h"
#include "output/OutputRun.h"
#include "output/PageCutter.h"
#include "output/PageFiles.h"
#include "output/PageFormats.h"
#include "platform/Errors.h"
#include "platform/Fonts.h"
#include "platform/UiLanguage.h"
#include "platform/Version.h"

namespace {

// Exit codes: the run worked, the run failed, the command line was wrong.
constexpr int kExitOk = 0;
// The result of whatever is thrown out of a command, as RunGuarded and main turn exceptions into
// this code.
constexpr int kExitFailure = 1;
// Returned through UsageError, and so for problems found in the arguments before INPUT is opened.
constexpr int kExitUsage = 2;

// What each command does and takes, shown by --help and by COMMAND --help.
const char* const kConvertUsage =
    "  tabulon-cli convert INPUT OUTPUT [--csv comma-text|standard]\n"
    "                      [--encoding auto|utf-8|shift_jis|utf-16]\n"
    "                      [--separator auto|comma|semicolon|tab]\n"
    "      writes the table as a work file to OUTPUT, or as standard CSV when OUTPUT\n"
    "      ends in .csv (UTF-8 with a byte-order mark, or --encoding shift_jis)\n";
// The page size, its limits and the defaults are written out here by hand, while PageLayout checks
// against kMinPageSide and kMaxPageSide. A change to those constants or to a default must be
// repeated in this text.
const char* const kExportUsage =
    "  tabulon-cli export INPUT [--out DIR] [--mode frame-first|size-first|shrink|as-is]\n"
    "                           [--order across|down] [--title TEXT] [--verbose]\n"
    "                           [--page-size WxH] [--repeat-rows N] [--repeat-cols M]\n"
    "                           [--keep-aspect] [--format jpeg|png|pdf] [--pad-numbers]\n"
    "                           [--remove-stale]\n"
    "      writes the table's pages into DIR (default: the current directory), named\n"
    "      as the program names them; the title is the table's own unless --title is given\n"
    "      (default mode frame-first, default order across, pages of 480x272 pixels,\n"
    "      16 to 10000 each side; the split modes draw the first N data rows and M data\n"
    "      columns on every page; --keep-aspect shrinks with one scale for both sides).\n"
    "      --format png writes PNG pages, --format pdf one PDF document TITLE.pdf holding\n"
    "      them all (default JPEG pages); --pad-numbers pads page numbers with zeros to the\n"
    "      width of the last one. Pages an earlier export of the same title wrote beyond\n"
    "      the last page, and that are still as it wrote them, are named on stderr and\n"
    "      kept, or removed with --remove-stale; other files are never touched (the\n"
    "      program records the pages it writes in its data folder to tell them apart).\n";
// How INPUT is read, for both commands.
const char* const kInputNote =
    "INPUT is read as a CSV file by the comma-text rule (blanks and commas separate)\n"
    "when its name ends in .csv (any case), otherwise as a work file, into a fresh\n"
    "5 x 5 table. --csv standard reads INPUT as CSV the way spreadsheets write it\n"
    "(quoted fields may hold separators and line breaks), whatever its name; then\n"
    "--encoding (default auto: a byte-order mark, valid UTF-8, else Shift_JIS) and\n"
    "--separator (default auto) apply to it. Otherwise --encoding is that of a .csv\n"
    "OUTPUT: utf-8 or shift_jis.";

// Each usage text ends with its own line break, so the one added here leaves a blank line before
// the note on INPUT. The general help uses this text, and so does every usage error.
QString Description() {
    return QStringLiteral("Converts and exports tables without a display.\n\n") +
           QString::fromUtf8(kConvertUsage) + QString::fromUtf8(kExportUsage) + u'\n' +
           QString::fromUtf8(kInputNote);
}

// Writes UTF-8 whatever the locale says, so Japanese paths and titles come out the same
// everywhere.
void PrintLine(FILE* stream, const QString& text) {
    std::fputs(text.toUtf8().constData(), stream);
    std::fputc('\n', stream);
}

// Adds no prefix: callers put "tabulon-cli: " in front where they want it, and the messages of a
// TabulonError are printed bare.
void PrintError(const QString& message) { PrintLine(stderr, message); }

// Set once the application object is up. The warnings Qt gives while it starts are about
// the desktop session the tool does not use (a missing runtime directory, for one).
bool qtStarted = false;

// Qt's warnings and critical messages (an image too large to allocate, a font that cannot
// be loaded) can explain a failure, so they go to stderr; debug and info chatter does not.
void QtMessagesToStderr(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Only warnings wait for qtStarted; critical and fatal messages are shown even during
    // start-up. After a fatal message Qt ends the program once this handler returns.
    switch (type) {
        case QtWarningMsg:
            if (qtStarted) PrintError(QStringLiteral("tabulon-cli: warning: ") + message);
            break;
        case QtCriticalMsg:
        case QtFatalMsg:
            PrintError(QStringLiteral("tabulon-cli: error: ") + message);
            break;
        case QtDebugMsg:
        case QtInfoMsg:
            break;
    }
}

// Progress of an export on a terminal: one line on stderr, rewritten in place a few times
// a second, ended by a line break when the last page is written or the run fails.
class TTerminalProgress {
  public:
    bool operator()(std::int64_t done, std::int64_t total) {
        // Prints the first call, the last page, and otherwise at most one line per 100 ms. With 50
        // pages and calls at 0, 40 and 110 ms, the first and third are printed. The last page
        // skips the time check so that the line never stops short of the total.
        if (done == total || !clock_.isValid() || clock_.elapsed() >= 100) {
            // The carriage return moves to the start of the line, so each report overwrites the
            // one before.
            std::fprintf(stderr, "\rexport: %lld/%lld pages", static_cast<long long>(done),
                         static_cast<long long>(total));
            // True while the cursor stands at the end of an unfinished line; the last page closes
            // the line itself.
            open_ = done != total;
            if (!open_) std::fputc('\n', stderr);
            std::fflush(stderr);
            clock_.start();
        }
        return true;
    }
    // Ends a line left open by a run that stopped early, so that a message can follow.
    void EndLine() {
        // Does nothing when no line is open, so it can be called after any failure, including one
        // before the first page and one with stderr not on a terminal.
        if (open_) std::fputc('\n', stderr);
        open_ = false;
    }

  private:
    // Not valid until the first report starts it, which is how the first call is recognised.
    QElapsedTimer clock_;
    bool open_ = false;
};

// The options are defined once and used by two parsers: the one in TCli that reads the command
// line and the one CommandHelp builds for its text. Options with a default value (out, mode,
// order, format) can be read without asking whether they were given; for the others the code asks
// isSet first.
struct TOptions {
    QCommandLineOption out{QStringLiteral("out"),
                           QStringLiteral("export: the directory the pages go to."),
                           QStringLiteral("DIR"), QStringLiteral(".")};
    QCommandLineOption mode{
        QStringLiteral("mode"),
        QStringLiteral("export: frame-first, size-first, shrink or as-is (default frame-first)."),
        QStringLiteral("MODE"), QStringLiteral("frame-first")};
    QCommandLineOption order{QStringLiteral("order"),
                             QStringLiteral("export: across or down (default across)."),
                             QStringLiteral("ORDER"), QStringLiteral("across")};
    // Has no default, because without it the title comes from the table.
    QCommandLineOption title{QStringLiteral("title"),
                             QStringLiteral("export: the title the file names are made from."),
                             QStringLiteral("TEXT")};
    QCommandLineOption verbose{QStringLiteral("verbose"),
                               QStringLiteral("export: print the path of every file written.")};
    QCommandLineOption pageSize{
        QStringLiteral("page-size"),
        QStringLiteral("export: the page's width and height in pixels (default 480x272)."),
        QStringLiteral("WxH")};
    QCommandLineOption repeatRows{
        QStringLiteral("repeat-rows"),
        QStringLiteral("export, split modes: data rows drawn at the top of every page."),
        QStringLiteral("N")};
    QCommandLineOption repeatCols{
        QStringLiteral("repeat-cols"),
        QStringLiteral("export, split modes: data columns drawn at the left of every page."),
        QStringLiteral("M")};
    QCommandLineOption keepAspect{
        QStringLiteral("keep-aspect"),
        QStringLiteral("export, shrink: keep the table's proportions, never enlarged.")};
    QCommandLineOption format{QStringLiteral("format"),
                              QStringLiteral("export: jpeg, png or pdf (default jpeg)."),
                              QStringLiteral("FORMAT"), QStringLiteral("jpeg")};
    QCommandLineOption padNumbers{
        QStringLiteral("pad-numbers"),
        QStringLiteral("export: pad page numbers with zeros to the width of the last one.")};
    QCommandLineOption removeStale{
        QStringLiteral("remove-stale"),
        QStringLiteral("export: remove the pages an earlier export wrote beyond the last page.")};
    QCommandLineOption csv{QStringLiteral("csv"),
                           QStringLiteral("how INPUT is read as CSV: comma-text or standard."),
                           QStringLiteral("KIND")};
    QCommandLineOption encoding{
        QStringLiteral("encoding"),
        QStringLiteral("standard CSV input: auto, utf-8, shift_jis or utf-16 (default auto); "
                       "CSV output: utf-8 or shift_jis (default utf-8)."),
        QStringLiteral("NAME")};
    QCommandLineOption separator{
        QStringLiteral("separator"),
        QStringLiteral("standard CSV input: auto, comma, semicolon or tab (default auto)."),
        QStringLiteral("SEP")};

    // The options export alone takes, and those of how INPUT is read, in their help order.
    QList<QCommandLineOption> ExportOnly() const {
        // Serves two purposes: export's help lists these options, and Convert refuses them. A new
        // export option must be added here as well as in TCli's constructor; missing here, convert
        // would accept it silently, and missing there, the parser would call it unknown.
        return {out,        mode,       order,      title,  verbose,    pageSize,
                repeatRows, repeatCols, keepAspect, format, padNumbers, removeStale};
    }
    // Both commands list these in their help, after export's own options where there are any.
    QList<QCommandLineOption> Input() const { return {csv, encoding, separator}; }
};

// How INPUT is read, from --csv, --encoding and --separator.
struct TInputChoice {
    // ByName leaves the choice to the ending of INPUT; the other two override the name.
    enum class Kind { ByName, CommaText, Standard } kind = Kind::ByName;
    // Used only for Standard; InputChoice refuses a separator or an input encoding with the other
    // kinds.
    TCsvReadOptions csv;
};

// Reads the command line, checks it completely and then does the work of one command. Wrong
// arguments come back as a return value through UsageError, while failures of the work itself
// leave as exceptions for RunGuarded to report.
class TCli {
  public:
    // The member initialisers have already added the help and version options when this body runs,
    // so those two head the option list.
    TCli() {
        parser_.setApplicationDescription(Description());
        parser_.addPositionalArgument(QStringLiteral("command"),
                                      QStringLiteral("convert or export"),
                                      QStringLiteral("command"));
        parser_.addPositionalArgument(QStringLiteral("args"),
                                      QStringLiteral("the command's arguments"),
                                      QStringLiteral("[args...]"));
        // Every option of both commands is registered, whichever command follows, because the
        // parser does not know the command yet. Convert and InputChoice sort out the ones that do
        // not fit.
        parser_.addOptions({options_.out, options_.mode, options_.order, options_.title,
                            options_.verbose, options_.csv, options_.encoding, options_.separator,
                            options_.format, options_.padNumbers, options_.removeStale});
        parser_.addOptions(
            {options_.pageSize, options_.repeatRows, options_.repeatCols, options_.keepAspect});
    }

    int Run(const QStringList& arguments) {
        // parse() only reports, where process() would print and end the program itself. That keeps
        // the exit code and the choice of stream in this class.
        if (!parser_.parse(arguments)) return UsageError(parser_.errorText());
        // Comes before any check of the arguments, so "export --help" works without INPUT. Help
        // also wins over --version when both are given.
        if (parser_.isSet(help_)) {
            // value(0) gives an empty string when there is no argument. That, like an unknown
            // command, leads to the general help with exit code 0.
            const QString command = parser_.positionalArguments().value(0);
            const QString text = command == u"convert" || command == u"export"
                                     ? CommandHelp(command)
                                     : parser_.helpText();
            std::fputs(text.toUtf8().constData(), stdout);
            return kExitOk;
        }
        if (parser_.isSet(version_)) {
            PrintLine(stdout, QCoreApplication::applicationName() + u' ' +
                                  QCoreApplication::applicationVersion());
            return kExitOk;
        }
        QStringList args = parser_.positionalArguments();
        if (args.isEmpty()) return UsageError(QStringLiteral("no command given"));
        // Removes the command, so Convert and Export count only their own arguments.
        const QString command = args.takeFirst();
        if (command == u"convert") return Convert(args);
        if (command == u"export") return Export(args);
        return UsageError(QStringLiteral("unknown command '%1'").arg(command));
    }

  private:
    // The help of one command: what it does, its arguments and only the options it takes.
    QString CommandHelp(const QString& command) const {
        const bool convert = command == u"convert";
        // A second parser that never parses anything; it exists to lay out the help text with a
        // shorter list of options.
        QCommandLineParser parser;
        // The usage text ends in a line break. Dropping it and adding two leaves exactly one blank
        // line before the note, whichever text was chosen.
        parser.setApplicationDescription(
            QString::fromUtf8(convert ? kConvertUsage : kExportUsage).chopped(1) + u'\n' + u'\n' +
            QString::fromUtf8(kInputNote));
        parser.addHelpOption();
        // The command is entered as an argument of its own so that the usage line reads
        // "tabulon-cli [options] convert INPUT OUTPUT".
        parser.addPositionalArgument(command, QString(), command);
        parser.addPositionalArgument(QStringLiteral("INPUT"),
                                     QStringLiteral("the table read: a work file or CSV."));
        if (convert) {
            parser.addPositionalArgument(
                QStringLiteral("OUTPUT"),
                QStringLiteral("the work file written, or standard CSV when it ends in .csv."));
            parser.addOptions(options_.Input());
        } else {
            parser.addOptions(options_.ExportOnly() + options_.Input());
        }
        return parser.helpText();
    }

    // Prints the problem first and the general help after it, both on stderr, so stdout stays
    // empty for a script that reads it. It returns the exit code and does not end the program, so
    // callers must return its result.
    int UsageError(const QString& problem) const {
        PrintError(QStringLiteral("tabulon-cli: ") + problem);
        std::fputs(parser_.helpText().toUtf8().constData(), stderr);
        return kExitUsage;
    }

    // Reads INPUT as the program's CSV import or open command would, into the start state,
    // or as standard CSV into a new table.
    static TTable LoadTable(const QString& input, const TInputChoice& choice) {
        // Decided before the name is looked at: with --csv standard even a name without .csv is
        // read as CSV, into a table of its own and not the fresh one.
        if (choice.kind == TInputChoice::Kind::Standard) return ReadCsvFile(input, choice.csv);
        TTable table = FreshTable();
        // For example, DATA.CSV is imported by its ending and data.txt only with --csv comma-text;
        // without that option data.txt is read as a work file.
        if (choice.kind == TInputChoice::Kind::CommaText ||
            input.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
            ImportCsvFile(input, table);
        else
            ReadWorkFile(input, table);
        return table;
    }

    static bool IsCsvName(const QString& path) {
        // For OUTPUT this decides two things, the writer used and whether --encoding can belong to
        // the output.
        return path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
    }

    // The input choice from the options, or a usage problem. `encodingForInput` is false
    // when --encoding belongs to a CSV output instead.
    std::optional<QString> InputChoice(bool encodingForInput, TInputChoice& choice) const {
        // The result is empty when all is well and otherwise the text for UsageError. The choice
        // may be partly filled in when a problem is returned, so callers must not use it then.
        if (parser_.isSet(options_.csv)) {
            const QString kind = parser_.value(options_.csv);
            if (kind == u"standard")
                choice.kind = TInputChoice::Kind::Standard;
            else if (kind == u"comma-text")
                choice.kind = TInputChoice::Kind::CommaText;
            else
                return QStringLiteral("unknown CSV kind '%1'").arg(kind);
        }
        const bool standard = choice.kind == TInputChoice::Kind::Standard;
        if (parser_.isSet(options_.separator)) {
            // The comma-text rule has fixed separators, so --separator is refused there and not
            // ignored.
            if (!standard) return QStringLiteral("--separator needs --csv standard");
            // The position in this list is cast to TCsvSeparator, so the order must be that of the
            // enumerators: tab is at index 3 and becomes the value 3.
            static const QStringList names = {QStringLiteral("auto"), QStringLiteral("comma"),
                                              QStringLiteral("semicolon"), QStringLiteral("tab")};
            const qsizetype index = names.indexOf(parser_.value(options_.separator));
            if (index < 0)
                return QStringLiteral("unknown separator '%1'")
                    .arg(parser_.value(options_.separator));
            choice.csv.separator = static_cast<TCsvSeparator>(index);
        }
        // When the option belongs to a CSV output it is passed over here without a check, and
        // Convert examines it.
        if (parser_.isSet(options_.encoding) && encodingForInput) {
            if (!standard)
                return QStringLiteral("--encoding needs --csv standard or a .csv OUTPUT");
            // The position is cast to TTextEncoding, so a new name must go in at its enumerator's
            // place. The given name is put in lower case first: UTF-8 is found at index 1.
            static const QStringList names = {QStringLiteral("auto"), QStringLiteral("utf-8"),
                                              QStringLiteral("shift_jis"),
                                              QStringLiteral("utf-16")};
            const qsizetype index = names.indexOf(parser_.value(options_.encoding).toLower());
            if (index < 0)
                return QStringLiteral("unknown encoding '%1'")
                    .arg(parser_.value(options_.encoding));
            choice.csv.encoding = static_cast<TTextEncoding>(index);
        }
        return std::nullopt;
    }

    int Convert(const QStringList& args) {
        // isSet is true only for options really given, so the defaults of --out, --mode, --order
        // and --format do not trigger this. With several given, the first in ExportOnly's order is
        // named.
        for (const QCommandLineOption& option : options_.ExportOnly())
            if (parser_.isSet(option))
                return UsageError(
                    QStringLiteral("--%1 is an export option").arg(option.names().first()));
        if (args.size() != 2) return UsageError(QStringLiteral("convert takes INPUT and OUTPUT"));
        const bool csvOutput = IsCsvName(args[1]);
        // --encoding is the standard CSV input's when there is one, else the CSV output's.
        const bool standardInput =
            parser_.isSet(options_.csv) && parser_.value(options_.csv) == u"standard";
        TInputChoice choice;
        // --encoding goes to the input unless OUTPUT is CSV and INPUT is not standard CSV. So
        // in.csv to out.csv with shift_jis sets the output, and with --csv standard the input. For
        // in.csv to out.tbn without --csv standard it is a usage problem.
        if (const auto problem = InputChoice(standardInput || !csvOutput, choice))
            return UsageError(*problem);
        // Also stays in force when --encoding went to a standard CSV input: reading Shift_JIS does
        // not make the output Shift_JIS.
        TCsvOutputEncoding outputEncoding = TCsvOutputEncoding::Utf8;
        if (csvOutput && !standardInput && parser_.isSet(options_.encoding)) {
            const QString name = parser_.value(options_.encoding).toLower();
            // auto and utf-16 are names InputChoice accepts for an input, but here they end in the
            // usage error.
            if (name == u"shift_jis")
                outputEncoding = TCsvOutputEncoding::ShiftJis;
            else if (name != u"utf-8")
                return UsageError(
                    QStringLiteral("a CSV output is written in utf-8 or shift_jis, not '%1'")
                        .arg(parser_.value(options_.encoding)));
        }
        // The first access to a file. Every argument check stands above it, so a wrong command
        // line reads and writes nothing.
        const TTable table = LoadTable(args[0], choice);
        if (csvOutput)
            WriteCsvFile(table, args[1], outputEncoding);
        else
            WriteWorkFile(table, args[1]);
        return kExitOk;
    }

    // The page layout from --page-size, --repeat-rows, --repeat-cols and --keep-aspect,
    // or a usage problem.
    std::optional<QString> PageLayout(TPageLayout& layout) const {
        // Without --page-size the width and height stay as TPageLayout sets them.
        if (parser_.isSet(options_.pageSize)) {
            const QString text = parser_.value(options_.pageSize);
            // Empty parts are kept so that "480x" has two sides, the second of which is no number.
            // "480X272" is accepted, and "1x2x3" has three sides, so neither number is read and
            // both flags stay false.
            const QStringList sides = text.split(u'x', Qt::KeepEmptyParts, Qt::CaseInsensitive);
            bool wide = false, high = false;
            if (sides.size() == 2) {
                layout.width = sides[0].toInt(&wide);
                layout.height = sides[1].toInt(&high);
            }
            // A side counts only if it was a whole number and lies within the limits, both ends
            // included. The layout already holds the bad value at this point, so it must be
            // dropped when a problem is returned.
            if (!wide || !high || layout.width < kMinPageSide || layout.width > kMaxPageSide ||
                layout.height < kMinPageSide || layout.height > kMaxPageSide)
                return QStringLiteral("bad page size '%1': give WIDTHxHEIGHT, each %2 to %3")
                    .arg(text)
                    .arg(kMinPageSide)
                    .arg(kMaxPageSide);
        }
        // Pairs each option with the field it fills, so both counts go through the same check.
        // Pointers are used because the number has to land in the layout itself.
        for (auto [option, value] : {std::pair{&options_.repeatRows, &layout.repeatRows},
                                     std::pair{&options_.repeatCols, &layout.repeatCols}}) {
            if (!parser_.isSet(*option)) continue;
            bool ok = false;
            *value = parser_.value(*option).toInt(&ok);
            // Only the form is checked, since the table is not loaded yet. A count that leaves no
            // rows to split is refused later by the export, with exit code 1.
            if (!ok || *value < 0)
                return QStringLiteral("--%1 takes a count of 0 or more, not '%2'")
                    .arg(option->names().first(), parser_.value(*option));
        }
        layout.keepAspect = parser_.isSet(options_.keepAspect);
        return std::nullopt;
    }

    int Export(const QStringList& args) {
        if (args.size() != 1) return UsageError(QStringLiteral("export takes one INPUT"));
        // The position is cast to TOutputMode further down, so the order here must follow the
        // enumerators. The same goes for the list of orders and TPageOrder.
        static const QStringList modes = {QStringLiteral("frame-first"),
                                          QStringLiteral("size-first"), QStringLiteral("shrink"),
                                          QStringLiteral("as-is")};
        static const QStringList orders = {QStringLiteral("across"), QStringLiteral("down")};
        // Gives the default when the option is absent, so a missing --mode passes through the same
        // lookup as "frame-first" typed out.
        const QString modeText = parser_.value(options_.mode);
        const QString orderText = parser_.value(options_.order);
        const qsizetype mode = modes.indexOf(modeText);
        const qsizetype order = orders.indexOf(orderText);
        if (mode < 0) return UsageError(QStringLiteral("unknown mode '%1'").arg(modeText));
        if (order < 0) return UsageError(QStringLiteral("unknown order '%1'").arg(orderText));
        const QString formatText = parser_.value(options_.format);
        const TPageFormatInfo* format = PageFormatNamed(formatText);
        // A null pointer means the name is unknown, so it must be ruled out before the format is
        // read from it.
        if (!format) return UsageError(QStringLiteral("unknown format '%1'").arg(formatText));
        TFileChoices files;
        files.format = format->format;
        files.padNumbers = parser_.isSet(options_.padNumbers);
        TInputChoice choice;
        // Export writes no CSV, so --encoding can only concern INPUT and is refused without --csv
        // standard.
        if (const auto problem = InputChoice(true, choice)) return UsageError(*problem);
        TPageLayout layout;
        if (const auto problem = PageLayout(layout)) return UsageError(*problem);

        const TTable table = LoadTable(args[0], choice);
        // Being given counts, not having text: --title with an empty value still replaces the
        // table's own title.
        const QString title =
            parser_.isSet(options_.title) ? parser_.value(options_.title) : table.Title;
        // Only a person watching a terminal wants to see the pages go by.
        TTerminalProgress terminal;
        TRunProgress progress;
        // Passed by reference so that the open line is recorded in this very object. With a copy,
        // EndLine below would look at an open_ that was never set.
        if (isatty(STDERR_FILENO)) progress = std::ref(terminal);
        TOutputResult result;
        try {
            result = ExportPages(table, title, static_cast<TOutputMode>(mode),
                                 static_cast<TPageOrder>(order), layout, files,
                                 parser_.value(options_.out), progress);
        } catch (...) {
            // Without this the error message would be printed on the end of the progress line. The
            // exception then goes on to RunGuarded, which prints the message.
            terminal.EndLine();
            throw;
        }
        // The paths are printed after the whole run, so a run that fails lists none of the files
        // it may have written.
        if (parser_.isSet(options_.verbose))
            for (const QString& path : result.written) PrintLine(stdout, path);
        // The run itself worked: pages left by an earlier run are named, not a failure.
        if (parser_.isSet(options_.removeStale)) {
            // Reached only when the export has succeeded; a failed run throws past this point and
            // removes no old pages.
            RemovePageFiles(result.stale);
        } else if (!result.stale.isEmpty()) {
            // Goes to stderr, so with --verbose the list on stdout holds only pages written by
            // this run.
            PrintError(QStringLiteral("tabulon-cli: %1 pages of an earlier run remain (remove "
                                      "them with --remove-stale):")
                           .arg(result.stale.size()));
            for (const QString& path : result.stale) PrintError(path);
        }
        return kExitOk;
    }

    // Must stay above help_ and version_: members are initialised in the order they are declared,
    // and the initialisers of those two call this parser.
    QCommandLineParser parser_;
    QCommandLineOption help_ = parser_.addHelpOption();
    QCommandLineOption version_ = parser_.addVersionOption();
    TOptions options_;
};

// Turns each kind of exception into one message on stderr and kExitFailure. The handler for
// std::bad_alloc must stand before the one for std::exception, its base class, or running out of
// memory would be reported by the text of what().
int RunGuarded(const QStringList& arguments) {
    try {
        // Built inside the try block, so a failure while the options are set up is reported like
        // any other.
        TCli cli;
        return cli.Run(arguments);
    } catch (const TabulonError& e) {
        // Printed without the tool's prefix, as these are the program's own messages, which follow
        // the locale.
        PrintError(e.Message());
    } catch (const std::bad_alloc&) {
        PrintError(QStringLiteral("tabulon-cli: out of memory"));
    } catch (const std::exception& e) {
        PrintError(QStringLiteral("tabulon-cli: ") + QString::fromLocal8Bit(e.what()));
    } catch (...) {
        PrintError(QStringLiteral("tabulon-cli: unexpected failure"));
    }
    return kExitFailure;
}

}  // namespace

int main(int argc, char** argv) {
    // Installed before the application object exists so that the warnings of its start-up already
    // pass through the filter.
    qInstallMessageHandler(QtMessagesToStderr);
    // Must be set before QGuiApplication is built, because its constructor picks the platform
    // plugin. The offscreen one needs no display, and setting it here replaces any value from the
    // environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    try {
        // The outer try covers what RunGuarded cannot: building the application object, the fonts
        // and the translation.
        QGuiApplication app(argc, argv);
        qtStarted = true;
        // The name and version are read back by Run for --version, so they must be set before it.
        QCoreApplication::setApplicationName(QStringLiteral("tabulon-cli"));
        QCoreApplication::setApplicationVersion(QStringLiteral(TABULON_VERSION));
        RegisterFontSubstitutes();
        // The program's messages (a file that cannot be read, a table too large) in English
        // outside a Japanese or unset locale.
        InstallProgramTranslation(app, SystemUiLanguage());
        // The arguments are taken from the application object, which has already removed the
        // options Qt handles itself.
        return RunGuarded(QCoreApplication::arguments());
    } catch (const std::bad_alloc&) {
        // Written from plain literals and not through PrintError, which would need memory for its
        // strings just when there may be none.
        std::fputs("tabulon-cli: out of memory\n", stderr);
    } catch (...) {
        std::fputs("tabulon-cli: unexpected failure\n", stderr);
    }
    return kExitFailure;
}
