// Hostile clipboard contents pasted into the window: each is refused with the program's
// message, and the table, the selection and the steps to undo stay as they were.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QMimeData>

#include "tests/support/DocumentCells.h"
#include "tests/support/MainWindowFixture.h"

namespace {

QString S(const char16_t* text) { return QString::fromUtf16(text); }

// 33,554,432 characters: as tabs they make one row of 33,554,433 cells, as line breaks over 33
// million rows, both far past the limits in the messages.
constexpr qsizetype kClipboardSize = qsizetype{32} << 20;

struct HostileClipboard {
    const char* name;
    QString html;  // none when empty
    QString text;
    const char16_t* message;
};

// A style rule of 16,000 selectors that a single class of every cell calls up.
QString ManyCandidates() {
    // No cell has both a and a b class: the first carries b0 to b15999, the 2,000 after it only a.
    // Just the closing .a matches, yet all 16,001 selectors name a, which gives about 32 million
    // pairs of cell and selector.
    QString html = S(u"<style>");
    for (int i = 0; i < 16000; ++i) html += S(u".a.b%1,").arg(i);
    html += S(u".a{color:red}</style><table><tr><td class=\"");
    for (int i = 0; i < 16000; ++i) html += S(u"b%1 ").arg(i);
    html += S(u"\">all</td></tr>") + QString(S(u"<tr><td class=\"a\">x</td></tr>")).repeated(2000);
    return html + S(u"</table>");
}

class PasteLimits : public MainWindowTest {};

TEST_F(PasteLimits, HostileClipboardIsRefusedAndChangesNothing) {
    // The third case keeps within both line limits, with 60 × 1000 = 60,000 columns and 1,000,001
    // rows; only their product, about 60 billion cells, is too large.
    const HostileClipboard cases[] = {
        {"TabsOfOneRow", QString(), QString(kClipboardSize, u'\t'),
         u"貼り付け出来ません: 列数の上限は 65536 です."},
        {"LineBreaks", QString(), QString(kClipboardSize, u'\n'),
         u"貼り付け出来ません: 行数の上限は 1048576 です."},
        {"HtmlRowsWithoutCells",
         S(u"<table><tr>") + QString(S(u"<td colspan=1000>x</td>")).repeated(60) + S(u"</tr>") +
             QString(S(u"<tr></tr>")).repeated(1000000) + S(u"</table>"),
         S(u"x"), u"貼り付け出来ません: セル数の上限は 4194304 です."},
        {"HtmlStyleRule", ManyCandidates(), S(u"x"),
         u"貼り付け出来ません: スタイルシートが複雑すぎます."},
    };
    HandOverTable(*form, [](TTable& table) { table.CellInfo[2][2].Text = S(u"kept"); });
    ClickCell(2, 2);
    ClickCell(3, 3, Qt::ShiftModifier);
    // Taken once for all cases, so a change let through by one case also fails those after it.
    const TTable before = form->CurrentTable();
    const TCellRange selection = Grid(*form)->Selection();
    for (const HostileClipboard& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = std::make_unique<QMimeData>();
        if (!c.html.isEmpty()) data->setHtml(c.html);
        data->setText(c.text);
        // The clipboard takes ownership of the data, hence release().
        QApplication::clipboard()->setMimeData(data.release());
        Settle();
        // The HTML cases expect the HTML's refusal from both commands, although their plain text
        // is a mere x.
        for (QAction* paste : {Action(*form, "pasteAction"), Action(*form, "pasteTextAction")}) {
            // Must come before the trigger, which may raise the dialog at once.
            dialogs->ExpectError(S(c.message));
            paste->trigger();
            Settle();
            EXPECT_EQ(form->CurrentTable(), before);
            EXPECT_EQ(Grid(*form)->Selection(), selection);
            EXPECT_FALSE(form->Modified());
            EXPECT_FALSE(Action(*form, "undoAction")->isEnabled()) << "no step was kept";
        }
    }
    // Typing still works afterwards.
    TypeIntoEditor(S(u"new"));
    QTest::keyClick(CellEditor(*form), Qt::Key_Tab);
    Settle();
    EXPECT_EQ(form->CurrentTable().CellInfo[2][2].Text, S(u"newkept"));
}

}  // namespace
