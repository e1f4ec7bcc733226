// Hostile inputs of up to 32 MiB, one per run, each through the reader that takes it: the
// time it takes to be taken or refused. Run under /usr/bin/time -v (bench/run.sh hostile)
// for the peak memory of each.
// Usage: bench_hostile CASE   (no CASE: lists them)
#include <QApplication>
#include <QElapsedTimer>
#include <QTableWidget>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "dialogs/CsvImportDlg.h"
#include "files/CsvImport.h"
#include "files/CsvReader.h"
#include "files/HtmlTableReader.h"
#include "files/TabText.h"
#include "platform/Errors.h"

namespace {

// 33,554,432. The shift is done in qsizetype, the type Qt's containers take for sizes.
constexpr qsizetype kSize = qsizetype{32} << 20;

// Joins count copies of the piece, putting the index in place of %1: ".c%1" three times with a
// comma gives ".c0,.c1,.c2". A piece without %1 is repeated unchanged, because arg() would warn
// about the missing place on every round.
QString Numbered(const QString& piece, int count, const QString& between) {
    QString out;
    for (int i = 0; i < count; ++i) {
        if (i > 0) out += between;
        out += piece.contains(u"%1") ? piece.arg(i) : piece;
    }
    return out;
}

// About 500 KB: one rule of 16,000 selectors and 16,000 declarations over a small table.
QString ManySelectors(bool classes) {
    // With classes, each selector matches the first cell alone, which carries all 16,000 names;
    // without them, the same td selector is repeated and each copy matches all four cells.
    const QString selectors = classes ? Numbered(QStringLiteral(".c%1"), 16000, QStringLiteral(","))
                                      : Numbered(QStringLiteral("td"), 16000, QStringLiteral(","));
    // Each piece holds two declarations, so 8,000 pieces make the 16,000. The percentage is
    // relative, so its result depends on the size it is applied to.
    const QString declarations =
        Numbered(QStringLiteral("font-weight:bold;font-size:110%"), 8000, QStringLiteral(";"));
    const QString cellClass =
        classes ? Numbered(QStringLiteral("c%1"), 16000, QStringLiteral(" ")) : QString();
    return QStringLiteral("<style>") + selectors + u'{' + declarations +
           QStringLiteral("}</style><table><tr><td class=\"") + cellClass +
           QStringLiteral("\">a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>");
}

// Each selector wants class a together with one b class. The first cell has every b class but no
// a, and the 16,000 others have a but no b, so each cell meets half of many selectors and fulfils
// none.
QString ManyCandidates() {
    return QStringLiteral("<style>") +
           Numbered(QStringLiteral(".a.b%1"), 16000, QStringLiteral(",")) +
           QStringLiteral("{color:red}</style><table><tr><td class=\"") +
           Numbered(QStringLiteral("b%1"), 16000, QStringLiteral(" ")) +
           QStringLiteral("\">all</td></tr>") +
           QStringLiteral("<tr><td class=\"a\">x</td></tr>").repeated(16000) +
           QStringLiteral("</table>");
}

// The 2,000 pairs make 4,000 rows, and each y asks for 4,000 rows too, so the spans of earlier
// pairs lie over all later ones. The z cells, 1,000 columns wide, then meet places already
// claimed.
QString OverlappingSpans() {
    return QStringLiteral("<table>") +
           QStringLiteral(
               "<tr><td>x</td><td colspan=999 rowspan=4000>y</td></tr>"
               "<tr><td colspan=1000>z</td></tr>")
               .repeated(2000) +
           QStringLiteral("</table>");
}

// Sixty cells of 1,000 columns ask for a width of 60,000, and a million rows without cells follow.
// Filled out to a full rectangle, that would be about 60 billion places.
QString EmptyRows() {
    return QStringLiteral("<table><tr>") + QStringLiteral("<td colspan=1000>x</td>").repeated(60) +
           QStringLiteral("</tr>") + QStringLiteral("<tr></tr>").repeated(1000000) +
           QStringLiteral("</table>");
}

// The width is read from the first row, so a returned block must have at least one row.
QString Taken(const std::optional<TCellRows>& block) {
    return block ? QStringLiteral("taken %1 x %2").arg(block->size()).arg((*block)[0].size())
                 : QStringLiteral("no table");
}

// Builds the import form without showing it and finds the preview by its object name, which must
// stay the same as in the dialog.
QString Preview(const QByteArray& bytes) {
    TCsvImportForm form(bytes, QStringLiteral("/huge.csv"));
    const auto* preview = form.findChild<QTableWidget*>(QStringLiteral("previewTable"));
    return QStringLiteral("preview %1 x %2").arg(preview->rowCount()).arg(preview->columnCount());
}

// The quote at the start is never closed, so the remaining 33,554,431 bytes belong to one field.
QByteArray OneQuotedField() {
    QByteArray bytes(kSize, 'a');
    bytes[0] = '"';
    return bytes;
}

// Each input is built inside its function, so a run holds only the data of the chosen case. The
// map keeps the names sorted, which is also the order in which main lists them.
const std::map<std::string, std::function<QString()>> kCases = {
    {"comma-text-line-of-commas",
     [] {
         TTable t = FreshTable();
         ImportCsvBytes(QByteArray(kSize, ','), QStringLiteral("x"), t);
         return QStringLiteral("taken");
     }},
    {"standard-csv-line-of-commas",
     [] {
         // The result is dropped: getting past this call without an exception is what counts as
         // taken.
         ReadCsvBytes(QByteArray(kSize, ','), QStringLiteral("x"), {}, QStringLiteral("x.csv"));
         return QStringLiteral("taken");
     }},
    {"tab-text-line-of-tabs",
     [] {
         return QStringLiteral("taken %1 rows").arg(ParseTabText(QString(kSize, u'\t')).size());
     }},
    {"tab-text-line-breaks",
     [] {
         return QStringLiteral("taken %1 rows").arg(ParseTabText(QString(kSize, u'\n')).size());
     }},
    {"html-16000-tag-selectors", [] { return Taken(ReadHtmlTable(ManySelectors(false))); }},
    {"html-16000-class-selectors", [] { return Taken(ReadHtmlTable(ManySelectors(true))); }},
    {"html-style-candidates", [] { return Taken(ReadHtmlTable(ManyCandidates())); }},
    {"html-overlapping-spans", [] { return Taken(ReadHtmlTable(OverlappingSpans())); }},
    {"html-rows-without-cells", [] { return Taken(ReadHtmlTable(EmptyRows())); }},
    {"preview-line-of-commas", [] { return Preview(QByteArray(kSize, ',')); }},
    {"preview-one-quoted-field", [] { return Preview(OneQuotedField()); }},
};

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform while the application object is built, so this has to come first; it
    // lets the widgets work without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const auto it = argc == 2 ? kCases.find(argv[1]) : kCases.end();
    if (it == kCases.end()) {
        for (const auto& [name, run] : kCases) std::printf("%s\n", name.c_str());
        // Asking for the list is a success; an unknown name or too many arguments gives 2.
        return argc == 1 ? 0 : 2;
    }
    QElapsedTimer timer;
    timer.start();
    QString outcome;
    try {
        // The measured time includes building the input, since the case does both.
        outcome = it->second();
    } catch (const TabulonError& e) {
        // A refusal is a valid outcome, reported with its time and exit code 0 like a success.
        outcome = QStringLiteral("refused: ") + e.Message();
    }
    std::printf("%s: %s, %lld ms\n", it->first.c_str(), qPrintable(outcome),
                static_cast<long long>(timer.elapsed()));
    return 0;
}
