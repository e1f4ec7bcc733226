#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QToolButton>
#include <functional>

#include "model/Limits.h"
#include "tests/support/MainWindowFixture.h"

namespace {

// What a spreadsheet offers on copy: its cells as an HTML table and as tab-separated text.
void SetSpreadsheetClipboard(const QString& html, const QString& text) {
    auto data = std::make_unique<QMimeData>();
    data->setHtml(html);
    data->setText(text);
    QApplication::clipboard()->setMimeData(data.release());
    QCoreApplication::processEvents();
}

// Two rows of two cells as LibreOffice Calc copies them: a cell with a line break (its tab
// text gives a space instead), a quoted word the tab text would misread, and looks in font
// tags and attributes.
const QString kSpreadsheetHtml = QStringLiteral(
    "<!DOCTYPE html><html><head><meta http-equiv=\"content-type\" content=\"text/html; "
    "charset=utf-8\"/><style type=\"text/css\">body,div,table,thead,tbody,tfoot,tr,th,td,p "
    "{ font-family:\"DejaVu Sans\"; font-size:x-small }</style></head><body>"
    "<table cellspacing=\"0\" border=\"0\"><colgroup span=\"2\" width=\"85\"></colgroup>"
    "<tr><td height=\"32\" align=\"left\">two<br>lines</td>"
    "<td align=\"center\" bgcolor=\"#FFFF00\"><b><font color=\"#FF0000\">"
    "&quot;Hi&quot; he said</font></b></td></tr>"
    "<tr><td align=\"right\" sdval=\"42\">42</td>"
    "<td align=\"left\"><i><u><font face=\"Liberation Serif\" size=4>serif</font></u></i>"
    "</td></tr></table></body></html>");
const QString kSpreadsheetText = QStringLiteral("two lines\t\"Hi\" he said\n42\tserif\n");

class Editing : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Texts "c,r" in every data cell, so that each cell is told apart.
        for (int col = 1; col < 5; ++col)
            for (int row = 1; row < 5; ++row)
                form->CellInfo[col][row].Text = QStringLiteral("%1,%2").arg(col).arg(row);
        form->CellInfo[3][2].Bold = true;
        form->CellInfo[3][2].FontColor = 0x0000FF;
    }

  public:
    void Select(int left, int top, int right, int bottom) {
        ClickCell(left, top);
        if (right != left || bottom != top) ClickCell(right, bottom, Qt::ShiftModifier);
    }

  protected:
    static void SetClipboardText(const QString& text) {
        QApplication::clipboard()->setText(text);
        Settle();
    }
    QString Text(int col, int row) const { return form->CurrentTable().CellInfo[col][row].Text; }
};

TEST_F(Editing, CopyPutsTheBlockAsTabSeparatedTextAndAsAnHtmlTable) {
    form->CellInfo[2][3].Text = QStringLiteral("two\r\nlines");
    form->CellInfo[3][3].Text = QStringLiteral("say \"hi\"\tthere");
    Select(1, 2, 3, 3);
    form->copyAction_->trigger();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QStringLiteral("1,2\t2,2\t3,2\r\n"
                                           "1,3\t\"two\r\nlines\"\t\"say \"\"hi\"\"\tthere\"\r\n"));
    ASSERT_TRUE(data->hasHtml());
    const QString html = data->html();
    EXPECT_EQ(html.count(QStringLiteral("<tr")), 2);
    EXPECT_EQ(html.count(QStringLiteral("<td")), 6);
    EXPECT_LT(html.indexOf(QStringLiteral(">3,2<")), html.indexOf(QStringLiteral(">1,3<")));
    EXPECT_TRUE(html.contains(QStringLiteral("two<br>lines"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("font-weight:bold"))) << "the bold cell's look";
    EXPECT_FALSE(form->Modified()) << "copying changes nothing";
}

TEST_F(Editing, PasteOfASpreadsheetBlockWritesTextsOnlyAndSelectsTheBlock) {
    // A quoted field with a line break, empty fields, a ragged row, CR LF and LF mixed.
    SetClipboardText(QStringLiteral("a\t\"b\r\nc\"\r\n\td\ne\r\n"));
    Select(2, 2, 2, 2);
    form->pasteAction_->trigger();
    const TTable& t = form->CurrentTable();
    EXPECT_EQ(t.Grid.ColCount(), 5);
    EXPECT_EQ(t.Grid.RowCount(), 5);
    EXPECT_EQ(Text(2, 2), QStringLiteral("a"));
    EXPECT_EQ(Text(3, 2), QStringLiteral("b\r\nc"));
    EXPECT_EQ(Text(2, 3), QString());
    EXPECT_EQ(Text(3, 3), QStringLiteral("d"));
    EXPECT_EQ(Text(2, 4), QStringLiteral("e"));
    EXPECT_EQ(Text(3, 4), QString()) << "a short row is filled with empty texts";
    EXPECT_EQ(Text(4, 2), QStringLiteral("4,2")) << "outside the block";
    EXPECT_EQ(Text(1, 3), QStringLiteral("1,3"));
    EXPECT_TRUE(t.CellInfo[3][2].Bold) << "formats stay";
    EXPECT_EQ(t.CellInfo[3][2].FontColor, 0x0000FF);
    EXPECT_EQ(form->grid_->Selection(), (TCellRange{2, 2, 3, 4}));
    EXPECT_TRUE(form->Modified());
}

TEST_F(Editing, PastePastTheEdgeGrowsTheTableWithDefaultCells) {
    form->SizeColumn(4, 99);
    SetClipboardText(QStringLiteral("x\ty\tz\n1\t2\t3\n"));
    Select(4, 4, 4, 4);
    form->pasteAction_->trigger();
    const TTable& t = form->CurrentTable();
    ASSERT_EQ(t.Grid.ColCount(), 7);
    ASSERT_EQ(t.Grid.RowCount(), 6);
    EXPECT_EQ(Text(4, 4), QStringLiteral("x"));
    EXPECT_EQ(Text(6, 5), QStringLiteral("3"));
    EXPECT_EQ(t.Grid.ColWidth(4), 99);
    EXPECT_EQ(t.Grid.ColWidth(6), 64);
    EXPECT_EQ(t.Grid.RowHeight(5), 20);
    TCellInfo expected = DefaultCell();
    EXPECT_EQ(t.CellInfo[1][5], expected) << "a grown cell outside the block";
    EXPECT_EQ(t.CellInfo[0][5], expected) << "the header cell of a grown row";
    expected.Text = QStringLiteral("2");
    EXPECT_EQ(t.CellInfo[5][5], expected);
    EXPECT_EQ(form->grid_->Selection(), (TCellRange{4, 4, 6, 5}));
    // One undo takes back the growth with the texts.
    form->undoAction_->trigger();
    EXPECT_EQ(t.Grid.ColCount(), 5);
    EXPECT_EQ(t.Grid.RowCount(), 5);
    EXPECT_EQ(Text(4, 4), QStringLiteral("4,4"));
}

TEST_F(Editing, APastePastTheLimitsIsRefusedAndChangesNothing) {
    SetClipboardText(QString(Limits::kMaxColumns, u'\t') + QStringLiteral("end"));
    Select(2, 2, 2, 2);
    const TTable before = form->CurrentTable();
    dialogs->ExpectError(
        QStringLiteral("貼り付け出来ません: 列数の上限は %1 です.").arg(Limits::kMaxColumns));
    form->pasteAction_->trigger();
    EXPECT_EQ(form->CurrentTable(), before);
    EXPECT_FALSE(form->Modified());
    EXPECT_FALSE(form->undoAction_->isEnabled()) << "no step was kept";
    EXPECT_EQ(form->grid_->ColCount(), 5);
}

TEST_F(Editing, OneTextPastedIntoASelectionFillsEveryCell) {
    SetClipboardText(QStringLiteral("same\r\n"));
    Select(1, 1, 2, 3);
    form->pasteAction_->trigger();
    for (int col = 1; col <= 2; ++col)
        for (int row = 1; row <= 3; ++row) EXPECT_EQ(Text(col, row), QStringLiteral("same"));
    EXPECT_EQ(Text(3, 1), QStringLiteral("3,1"));
    EXPECT_EQ(form->CurrentTable().Grid.ColCount(), 5);
}

// A spreadsheet's HTML gives the texts as the spreadsheet showed them; Ctrl+V brings its
// looks with them, Ctrl+Shift+V leaves the looks of the cells pasted into.
struct HtmlPasteCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool withLook;
};

class HtmlPaste : public Editing, public ::testing::WithParamInterface<HtmlPasteCase> {};

TEST_P(HtmlPaste, GivesTheSpreadsheetsTextsAndLooksAsOneStep) {
    SetSpreadsheetClipboard(kSpreadsheetHtml, kSpreadsheetText);
    Select(2, 2, 2, 2);
    form->grid_->setFocus();
    const TTable before = form->CurrentTable();
    QTest::keyClick(form->grid_, GetParam().key, GetParam().modifiers);
    Settle();
    const TTable& t = form->CurrentTable();
    EXPECT_EQ(Text(2, 2), QStringLiteral("two\r\nlines"));
    EXPECT_EQ(Text(3, 2), QStringLiteral("\"Hi\" he said"));
    EXPECT_EQ(Text(2, 3), QStringLiteral("42"));
    EXPECT_EQ(Text(3, 3), QStringLiteral("serif"));
    EXPECT_EQ(form->grid_->Selection(), (TCellRange{2, 2, 3, 3}));
    EXPECT_EQ(t.CellInfo[4][2], before.CellInfo[4][2]) << "outside the block";
    EXPECT_EQ(t.CellInfo[1][3], before.CellInfo[1][3]);
    TCellInfo quoted = before.CellInfo[3][2], serif = before.CellInfo[3][3],
              number = before.CellInfo[2][3];
    if (GetParam().withLook) {
        quoted = DefaultCell();
        quoted.FontName = serif.FontName = number.FontName = QStringLiteral("DejaVu Sans");
        quoted.FontSize = number.FontSize = 10;
        quoted.Bold = true;
        quoted.FontColor = 0x0000FF;
        quoted.BackColor = 0x00FFFF;
        quoted.WFormat = 1;
        serif = DefaultCell();
        serif.FontName = QStringLiteral("Liberation Serif");
        serif.FontSize = 14;
        serif.Italic = serif.Underline = true;
        number = DefaultCell();
        number.FontName = QStringLiteral("DejaVu Sans");
        number.FontSize = 10;
        number.WFormat = 2;
    }
    quoted.Text = Text(3, 2);
    serif.Text = Text(3, 3);
    number.Text = Text(2, 3);
    EXPECT_EQ(t.CellInfo[3][2], quoted);
    EXPECT_EQ(t.CellInfo[3][3], serif);
    EXPECT_EQ(t.CellInfo[2][3], number);
    // The current cell's look reaches the tool bar.
    EXPECT_EQ(form->sizeBox_->currentText(), QString::number(t.CellInfo[2][2].FontSize));
    EXPECT_EQ(form->undoAction_->text(), QStringLiteral("元に戻す「貼り付け」(&U)"));

    QTest::keyClick(form->grid_, Qt::Key_Z, Qt::ControlModifier);
    Settle();
    EXPECT_TRUE(form->CurrentTable() == before) << "every field of every cell back";
    EXPECT_FALSE(form->Modified());
    EXPECT_FALSE(form->undoAction_->isEnabled()) << "one step";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, HtmlPaste,
    ::testing::Values(HtmlPasteCase{"CtrlV", Qt::Key_V, Qt::ControlModifier, true},
                      HtmlPasteCase{"CtrlShiftV", Qt::Key_V,
                                    Qt::ControlModifier | Qt::ShiftModifier, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Editing, WithoutATableInTheHtmlTheTabTextIsPasted) {
    for (QAction* action : {form->pasteAction_, form->pasteTextAction_}) {
        SCOPED_TRACE(action->text().toStdString());
        SetSpreadsheetClipboard(QStringLiteral("<p><b>not</b> a table</p>"),
                                QStringLiteral("p\tq\r\n"));
        Select(1, 1, 1, 1);
        const TTable before = form->CurrentTable();
        action->trigger();
        EXPECT_EQ(Text(1, 1), QStringLiteral("p"));
        EXPECT_EQ(Text(2, 1), QStringLiteral("q"));
        EXPECT_FALSE(form->CurrentTable().CellInfo[1][1].Bold);
        TCellInfo kept = before.CellInfo[2][1];
        kept.Text = QStringLiteral("q");
        EXPECT_EQ(form->CurrentTable().CellInfo[2][1], kept) << "looks stay";
        form->undoAction_->trigger();
    }
}

TEST_F(Editing, AnHtmlPastePastTheLimitsIsRefusedAndChangesNothing) {
    QString html = QStringLiteral("<table><tr>");
    for (int i = 0; i < 66; ++i) html += QStringLiteral("<td colspan=1000>x</td>");
    html += QStringLiteral("</tr></table>");
    SetSpreadsheetClipboard(html, QStringLiteral("x"));
    Select(2, 2, 2, 2);
    const TTable before = form->CurrentTable();
    for (QAction* action : {form->pasteAction_, form->pasteTextAction_}) {
        dialogs->ExpectError(
            QStringLiteral("貼り付け出来ません: 列数の上限は %1 です.").arg(Limits::kMaxColumns));
        action->trigger();
        EXPECT_EQ(form->CurrentTable(), before);
        EXPECT_FALSE(form->undoAction_->isEnabled()) << "no step was kept";
    }
}

TEST_F(Editing, CutCopiesThenClearsAsOneStep) {
    Select(2, 1, 3, 2);
    form->cutAction_->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("2,1\t3,1\r\n2,2\t3,2\r\n"));
    EXPECT_EQ(Text(2, 1), QString());
    EXPECT_EQ(Text(3, 2), QString());
    EXPECT_TRUE(form->CurrentTable().CellInfo[3][2].Bold);
    EXPECT_EQ(form->undoAction_->text(), QStringLiteral("元に戻す「切り取り」(&U)"));
    form->undoAction_->trigger();
    EXPECT_EQ(Text(2, 1), QStringLiteral("2,1"));
    EXPECT_EQ(Text(3, 2), QStringLiteral("3,2"));
    EXPECT_FALSE(form->Modified());
}

TEST_F(Editing, DeleteOnTheGridClearsTheSelectedTextsAndKeepsFormats) {
    Select(3, 2, 4, 3);
    form->grid_->setFocus();
    QTest::keyClick(form->grid_, Qt::Key_Delete);
    Settle();
    EXPECT_EQ(Text(3, 2), QString());
    EXPECT_EQ(Text(4, 3), QString());
    EXPECT_EQ(Text(2, 2), QStringLiteral("2,2"));
    EXPECT_TRUE(form->CurrentTable().CellInfo[3][2].Bold);
    EXPECT_EQ(form->CurrentTable().CellInfo[3][2].FontColor, 0x0000FF);
}

// Each user command, undone and redone through the edit menu: the table comes back exactly,
// shape and sizes included, and undoing to the saved state leaves it unchanged.
struct CommandCase {
    const char* name;
    const char* label;
    std::function<void(Editing&, TMainForm&, TScriptedDialogs&)> run;
};

class UndoRedo : public Editing, public ::testing::WithParamInterface<CommandCase> {};

const CommandCase kCommands[] = {
    {"TypedText", "入力",
     [](Editing&, TMainForm& f, TScriptedDialogs&) {
         f.grid_->setFocus();
         QTest::keyClick(f.grid_, Qt::Key_F2);
         f.cellEditor_->setPlainText(QStringLiteral("typed"));
         f.grid_->setFocus();
     }},
    {"Bold", "太字", [](Editing&, TMainForm& f, TScriptedDialogs&) { f.boldButton_->click(); }},
    {"Alignment", "右揃え",
     [](Editing&, TMainForm& f, TScriptedDialogs&) { f.alignRightButton_->click(); }},
    {"FontSize", "フォント サイズ",
     [](Editing&, TMainForm& f, TScriptedDialogs&) {
         f.sizeBox_->setFocus();
         f.sizeBox_->lineEdit()->selectAll();
         QTest::keyClicks(f.sizeBox_->lineEdit(), QStringLiteral("14"));
         f.grid_->setFocus();
     }},
    {"BackColor", "背景色",
     [](Editing&, TMainForm& f, TScriptedDialogs& d) {
         d.ExpectColor(QColor(10, 20, 30));
         f.ChooseBackColor();
     }},
    {"Paste", "貼り付け",
     [](Editing&, TMainForm& f, TScriptedDialogs&) {
         QApplication::clipboard()->setText(QStringLiteral("p\tq\r\nr\ts\r\n"));
         f.pasteAction_->trigger();
     }},
    {"PasteWithLook", "貼り付け",
     [](Editing&, TMainForm& f, TScriptedDialogs&) {
         SetSpreadsheetClipboard(kSpreadsheetHtml, QStringLiteral("x\r\n"));
         f.pasteAction_->trigger();
     }},
    {"PasteWithLookPastTheEdge", "貼り付け",
     [](Editing& e, TMainForm& f, TScriptedDialogs&) {
         e.Select(4, 4, 4, 4);
         SetSpreadsheetClipboard(kSpreadsheetHtml, QStringLiteral("x\r\n"));
         f.pasteAction_->trigger();
     }},
    {"PasteOneLookIntoASelection", "貼り付け",
     [](Editing& e, TMainForm& f, TScriptedDialogs&) {
         e.Select(1, 1, 3, 3);
         SetSpreadsheetClipboard(
             QStringLiteral("<table><tr><td bgcolor=red><i>one</i></td></tr></table>"),
             QStringLiteral("one"));
         f.pasteAction_->trigger();
     }},
    {"PasteTextsOnly", "貼り付け",
     [](Editing&, TMainForm& f, TScriptedDialogs&) {
         SetSpreadsheetClipboard(kSpreadsheetHtml, QStringLiteral("x\r\n"));
         f.pasteTextAction_->trigger();
     }},
    {"Clear", "クリア",
     [](Editing&, TMainForm& f, TScriptedDialogs&) { f.clearAction_->trigger(); }},
    {"AddRow", "行の追加",
     [](Editing&, TMainForm& f, TScriptedDialogs&) { f.addRowAction_->trigger(); }},
    {"AddColumn", "列の追加",
     [](Editing&, TMainForm& f, TScriptedDialogs&) { f.addColumnAction_->trigger(); }},
    {"DeleteRow", "行の削除",
     [](Editing&, TMainForm& f, TScriptedDialogs& d) {
         d.ExpectConfirm(QStringLiteral("選択された行を削除してもよろしいですか?"), true);
         f.deleteRowAction_->trigger();
     }},
    {"DeleteLastColumn", "列の削除",
     [](Editing& e, TMainForm& f, TScriptedDialogs& d) {
         e.Select(4, 3, 4, 3);
         d.ExpectConfirm(QStringLiteral("選択された列を削除してもよろしいですか?"), true);
         f.deleteColumnAction_->trigger();
     }},
    {"AllWidths", "列幅の一括変更",
     [](Editing&, TMainForm& f, TScriptedDialogs&) { f.columnWidthPresets_[1]->trigger(); }},
    {"AllHeights", "行の高さの一括変更",
     [](Editing&, TMainForm& f, TScriptedDialogs&) { f.rowHeightPresets_[4]->trigger(); }},
    {"DraggedWidth", "列幅の変更",
     [](Editing&, TMainForm& f, TScriptedDialogs&) {
         // The moves of one drag.
         for (int width : {70, 90, 120}) f.SizeColumn(2, width);
     }},
    {"Title", "タイトルの変更",
     [](Editing&, TMainForm& f, TScriptedDialogs&) {
         f.titleField_->setFocus();
         QTest::keyClicks(f.titleField_, QStringLiteral("abc"));
         f.grid_->setFocus();
     }},
};

TEST_P(UndoRedo, RestoresTheTableExactly) {
    Select(3, 2, 3, 2);
    form->grid_->setFocus();
    Settle();
    const TTable before = form->CurrentTable();
    ASSERT_FALSE(form->Modified());
    GetParam().run(*this, *form, *dialogs);
    Settle();
    const TTable after = form->CurrentTable();
    ASSERT_FALSE(after == before) << "the command changed nothing";
    ASSERT_TRUE(form->undoAction_->isEnabled());
    EXPECT_EQ(form->undoAction_->text(),
              QStringLiteral("元に戻す「%1」(&U)").arg(QString::fromUtf8(GetParam().label)));
    EXPECT_FALSE(form->redoAction_->isEnabled());

    for (int round = 0; round < 2; ++round) {
        form->undoAction_->trigger();
        Settle();
        EXPECT_TRUE(form->CurrentTable() == before) << "round " << round;
        EXPECT_FALSE(form->Modified());
        EXPECT_FALSE(form->undoAction_->isEnabled()) << "one step";
        EXPECT_EQ(form->titleField_->text(), before.Title);
        EXPECT_EQ(form->grid_->ColCount(), before.Grid.ColCount());
        EXPECT_EQ(form->grid_->RowCount(), before.Grid.RowCount());
        // The grid, the editor and the tool bar show the table as it now is.
        const int col = form->grid_->Col(), row = form->grid_->Row();
        ASSERT_LT(col, before.Grid.ColCount());
        ASSERT_LT(row, before.Grid.RowCount());
        EXPECT_EQ(form->cellEditor_->Text(), before.CellInfo[col][row].Text);
        EXPECT_EQ(form->sizeBox_->currentText(),
                  QString::number(before.CellInfo[col][row].FontSize));
        EXPECT_EQ(form->redoAction_->text(),
                  QStringLiteral("やり直し「%1」(&R)").arg(QString::fromUtf8(GetParam().label)));

        form->redoAction_->trigger();
        Settle();
        EXPECT_TRUE(form->CurrentTable() == after) << "round " << round;
        EXPECT_TRUE(form->Modified());
        EXPECT_EQ(form->titleField_->text(), after.Title);
        EXPECT_FALSE(form->redoAction_->isEnabled());
        const int c = form->grid_->Col(), r = form->grid_->Row();
        ASSERT_LT(c, after.Grid.ColCount());
        ASSERT_LT(r, after.Grid.RowCount());
        EXPECT_EQ(form->cellEditor_->Text(), after.CellInfo[c][r].Text);
    }
}

INSTANTIATE_TEST_SUITE_P(, UndoRedo, ::testing::ValuesIn(kCommands),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Editing, UndoShowsTheCellsItRestoredInTheEditorAndTheToolBar) {
    Select(3, 2, 3, 2);
    form->boldButton_->click();  // bold off in (3, 2)
    Select(1, 1, 1, 1);
    form->undoAction_->trigger();
    Settle();
    EXPECT_EQ(form->grid_->Col(), 3);
    EXPECT_EQ(form->grid_->Row(), 2);
    EXPECT_TRUE(form->boldButton_->isChecked()) << "the tool bar shows the restored cell";
}

TEST_F(Editing, TheGridsMenuOffersTheEditCommandsAndSelectsACellClickedOutside) {
    Select(1, 1, 2, 2);
    const auto rightClick = [this](int col, int row) {
        const QPoint at = form->grid_->CellRect(col, row).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at,
                                form->grid_->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(form->grid_->viewport(), &event);
        Settle();
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        const bool shown = menu != nullptr;
        if (menu) {
            const QList<QAction*> actions = menu->actions();
            for (QAction* action :
                 {form->undoAction_, form->redoAction_, form->cutAction_, form->copyAction_,
                  form->pasteAction_, form->pasteTextAction_, form->clearAction_})
                EXPECT_TRUE(actions.contains(action)) << action->text().toStdString();
            EXPECT_EQ(actions.indexOf(form->pasteTextAction_),
                      actions.indexOf(form->pasteAction_) + 1)
                << "texts only next to paste";
            EXPECT_EQ(form->pasteTextAction_->text(), QStringLiteral("テキストのみ貼り付け(&V)"));
            menu->close();
            Settle();
        }
        return shown;
    };
    ASSERT_TRUE(rightClick(2, 1));
    EXPECT_EQ(form->grid_->Selection(), (TCellRange{1, 1, 2, 2})) << "inside: kept";
    ASSERT_TRUE(rightClick(4, 3));
    EXPECT_EQ(form->grid_->Selection(), (TCellRange{4, 3, 4, 3})) << "outside: selected";
}

TEST_F(Editing, NewOpenAndImportStartTheHistoryAnew) {
    form->boldButton_->click();
    ASSERT_TRUE(form->undoAction_->isEnabled());
    dialogs->ExpectConfirmOrCancel(QStringLiteral("変更を保存しますか？"), TAnswer::No);
    dialogs->ExpectConfirm(QStringLiteral("新規表を作成しますか？"), true);
    form->newTableAction_->trigger();
    EXPECT_FALSE(form->undoAction_->isEnabled());
    EXPECT_FALSE(form->redoAction_->isEnabled());
    EXPECT_EQ(form->undoAction_->text(), QStringLiteral("元に戻す(&U)"));
}

TEST_F(Editing, APrintableKeyOnTheGridStartsTheEditorWithThatCharacter) {
    Select(2, 3, 2, 3);
    form->grid_->setFocus();
    Settle();
    QTest::keyClicks(form->grid_, QStringLiteral("Z"));
    Settle();
    ASSERT_EQ(form->focusWidget(), form->cellEditor_);
    QTest::keyClicks(form->cellEditor_, QStringLiteral("ed"));
    EXPECT_EQ(form->cellEditor_->Text(), QStringLiteral("Zed"));
    ClickCell(1, 1);
    EXPECT_EQ(Text(2, 3), QStringLiteral("Zed")) << "the typed character replaced the text";
}

TEST_F(Editing, F2StartsTheEditorKeepingTheTextWithTheCaretAtTheEnd) {
    Select(2, 3, 2, 3);
    form->grid_->setFocus();
    Settle();
    QTest::keyClick(form->grid_, Qt::Key_F2);
    Settle();
    ASSERT_EQ(form->focusWidget(), form->cellEditor_);
    QTest::keyClicks(form->cellEditor_, QStringLiteral("!"));
    ClickCell(1, 1);
    EXPECT_EQ(Text(2, 3), QStringLiteral("2,3!"));
}

TEST_F(Editing, TypingOnASelectionEditsOnlyTheCurrentCell) {
    Select(2, 2, 3, 3);
    form->grid_->setFocus();
    Settle();
    QTest::keyClicks(form->grid_, QStringLiteral("q"));
    Settle();
    ASSERT_EQ(form->focusWidget(), form->cellEditor_);
    ClickCell(1, 1);
    EXPECT_EQ(Text(2, 2), QStringLiteral("q"));
    EXPECT_EQ(Text(3, 3), QStringLiteral("3,3"));
}

TEST_F(Editing, EnterOnTheGridMovesOneRowDownAndInTheEditorBreaksTheLine) {
    Select(2, 3, 2, 3);
    form->grid_->setFocus();
    Settle();
    QTest::keyClick(form->grid_, Qt::Key_Return);
    EXPECT_EQ(form->grid_->Row(), 4);
    QTest::keyClick(form->grid_, Qt::Key_Return);
    EXPECT_EQ(form->grid_->Row(), 4) << "the last row stays";
    EXPECT_FALSE(form->Modified());
    TypeIntoEditor(QStringLiteral("a"));
    QTest::keyClick(form->cellEditor_, Qt::Key_Return);
    QTest::keyClicks(form->cellEditor_, QStringLiteral("b"));
    ClickCell(1, 1);
    EXPECT_EQ(Text(2, 4), QStringLiteral("a\r\nb2,4"));
}

TEST_F(Editing, ClipboardCommandsActOnTheTextFieldThatHasTheFocus) {
    form->titleField_->setFocus();
    form->titleField_->setText(QStringLiteral("title"));
    form->titleField_->selectAll();
    form->copyAction_->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("title"));
    form->titleField_->end(false);
    form->pasteAction_->trigger();
    EXPECT_EQ(form->titleField_->text(), QStringLiteral("titletitle"));

    // The size box: clearing from the menu deletes its selected text, not the cells.
    Select(1, 1, 1, 1);
    form->sizeBox_->setFocus();
    Settle();
    form->sizeBox_->lineEdit()->selectAll();
    form->clearAction_->trigger();
    EXPECT_EQ(form->sizeBox_->currentText(), QString());
    form->cutAction_->trigger();
    form->pasteAction_->trigger();

    // The editor: copy and paste its own text.
    TypeIntoEditor(QStringLiteral("xy"));
    form->cellEditor_->selectAll();
    form->copyAction_->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("xy1,1"));
    form->cellEditor_->moveCursor(QTextCursor::End);
    form->pasteAction_->trigger();
    EXPECT_EQ(form->cellEditor_->Text(), QStringLiteral("xy1,1xy1,1"));
    for (int col = 1; col < 5; ++col)
        for (int row = 1; row < 5; ++row)
            EXPECT_EQ(Text(col, row), QStringLiteral("%1,%2").arg(col).arg(row))
                << "the grid is untouched";
}

TEST_F(Editing, TypingOnACellScrolledOutOfViewBringsItBackAndEdits) {
    SetClipboardText(QStringLiteral("r\n").repeated(200));
    Select(1, 1, 1, 1);
    form->pasteAction_->trigger();
    Select(2, 1, 2, 1);
    form->grid_->setFocus();
    form->grid_->verticalScrollBar()->setValue(form->grid_->verticalScrollBar()->maximum());
    Settle();
    ASSERT_TRUE(form->grid_->CellRect(2, 1).isEmpty()) << "the current cell is out of view";
    QTest::keyClicks(form->grid_, QStringLiteral("q"));
    Settle();
    ASSERT_EQ(form->focusWidget(), form->cellEditor_);
    form->grid_->setFocus();
    Settle();
    EXPECT_EQ(Text(2, 1), QStringLiteral("q"));
}

TEST_F(Editing, TextComposedWithAnInputMethodOnTheGridGoesIntoTheEditor) {
    Select(2, 2, 2, 2);
    form->grid_->setFocus();
    Settle();
    QInputMethodEvent compose(QStringLiteral("にほん"), {});
    QCoreApplication::sendEvent(form->grid_, &compose);
    Settle();
    ASSERT_EQ(form->focusWidget(), form->cellEditor_);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("日本"));
    QCoreApplication::sendEvent(form->cellEditor_, &commit);
    form->grid_->setFocus();
    Settle();
    EXPECT_EQ(Text(2, 2), QStringLiteral("日本")) << "the composition replaced the text";
}

TEST_F(Editing, RedoKeysInATextFieldRedoItsTypingNotATableStep) {
    Select(2, 2, 2, 2);
    form->boldButton_->click();
    form->undoAction_->trigger();  // a table step to redo
    ASSERT_TRUE(form->redoAction_->isEnabled());
    const TTable before = form->CurrentTable();
    TypeIntoEditor(QStringLiteral("ab"));
    QTest::keyClick(form->cellEditor_, Qt::Key_Z, Qt::ControlModifier);
    const QString undone = form->cellEditor_->Text();
    EXPECT_NE(undone, QStringLiteral("ab2,2"));
    QTest::keyClick(form->cellEditor_, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(form->cellEditor_->Text(), QStringLiteral("ab2,2"));
    QTest::keyClick(form->cellEditor_, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(form->cellEditor_, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(form->cellEditor_->Text(), QStringLiteral("ab2,2"));
    EXPECT_EQ(form->CurrentTable(), before) << "no table step was redone";
}

// Entries of the same kind that the user made apart are steps apart.
TEST_F(Editing, SeparateEntriesAreSeparateSteps) {
    // Two title entries, the field left in between.
    form->titleField_->setFocus();
    QTest::keyClicks(form->titleField_, QStringLiteral("ab"));
    form->grid_->setFocus();
    form->titleField_->setFocus();
    QTest::keyClicks(form->titleField_, QStringLiteral("cd"));
    form->grid_->setFocus();
    Settle();
    form->undoAction_->trigger();
    EXPECT_EQ(form->CurrentTable().Title, QStringLiteral("ab"));

    // Two drags of the same header line.
    QWidget* viewport = form->grid_->viewport();
    for (int grow : {25, 15}) {
        const QRect header = form->grid_->CellRect(2, 0);
        const QPoint line(header.right() + 1, header.center().y());
        QTest::mousePress(viewport, Qt::LeftButton, {}, line);
        QTest::mouseMove(viewport, line + QPoint(grow / 2, 0));
        QTest::mouseMove(viewport, line + QPoint(grow, 0));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, line + QPoint(grow, 0));
    }
    ASSERT_EQ(form->CurrentTable().Grid.ColWidth(2), 64 + 25 + 15);
    form->undoAction_->trigger();
    EXPECT_EQ(form->CurrentTable().Grid.ColWidth(2), 64 + 25) << "the second drag alone";
    form->undoAction_->trigger();
    EXPECT_EQ(form->CurrentTable().Grid.ColWidth(2), 64);

    // A size typed letter by letter is one step; the next entry another.
    form->CellInfo[1][1].FontSize = 12;
    Select(1, 1, 1, 1);
    for (const QString& typed : {QStringLiteral("abc"), QStringLiteral("7")}) {
        form->sizeBox_->setFocus();
        form->sizeBox_->lineEdit()->selectAll();
        QTest::keyClicks(form->sizeBox_->lineEdit(), typed);
        form->grid_->setFocus();
        Settle();
    }
    ASSERT_EQ(form->CurrentTable().CellInfo[1][1].FontSize, 7);
    form->undoAction_->trigger();
    EXPECT_EQ(form->CurrentTable().CellInfo[1][1].FontSize, 9) << "\"abc\" counts as 9";
    EXPECT_EQ(form->undoAction_->text(), QStringLiteral("元に戻す「フォント サイズ」(&U)"));
    form->undoAction_->trigger();
    EXPECT_EQ(form->undoAction_->text(), QStringLiteral("元に戻す「タイトルの変更」(&U)"))
        << "the three letters were one step";
    EXPECT_EQ(form->CurrentTable().CellInfo[1][1].FontSize, 12);
}

TEST_F(Editing, CommandsThatChangeNothingLeaveTheTableUnchanged) {
    form->CellInfo[2][2].Text.clear();
    Select(2, 2, 2, 2);
    form->columnWidthPresets_[0]->trigger();
    form->undoAction_->trigger();  // the widths back: the table as it was opened
    form->grid_->setFocus();
    Settle();
    QTest::keyClick(form->grid_, Qt::Key_Delete);  // already empty
    form->alignLeftButton_->click();               // already left-aligned
    Settle();
    EXPECT_FALSE(form->Modified());
    EXPECT_FALSE(form->undoAction_->isEnabled());
    EXPECT_TRUE(form->redoAction_->isEnabled()) << "the widths can still be redone";
}

TEST_F(Editing, TypingAfterASaveIsAStepOfItsOwn) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    form->titleField_->setFocus();
    QTest::keyClicks(form->titleField_, QStringLiteral("ab"));
    dialogs->ExpectSaveFile(dir.filePath(QStringLiteral("t.tbn")));
    form->saveAction_->trigger();
    QTest::keyClicks(form->titleField_, QStringLiteral("c"));
    form->undoAction_->trigger();
    EXPECT_EQ(form->CurrentTable().Title, QStringLiteral("ab"));
    EXPECT_FALSE(form->Modified()) << "back at the saved table";
}

}  // namespace
