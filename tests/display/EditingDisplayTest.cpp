// Everyday editing on a real display: keys typed on the grid, the real X clipboard shared
// with other programs (xclip stands in for a spreadsheet), the shortcuts as the window's
// shortcut map takes them, the grid's own menu, and undo in the text fields.
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QStandardPaths>
#include <QToolButton>
#include <QXmlStreamReader>
#include <algorithm>
#include <map>
#include <vector>

#include "files/WorkFileReader.h"
#include "tests/display/RealDisplay.h"
#include "tests/support/DocumentCells.h"

namespace {

// Every cell text of a table, [col][row], header cells included.
using TTexts = std::vector<std::vector<QString>>;

TTexts TextsOf(const TTable& table) {
    TTexts texts(static_cast<size_t>(table.Grid.ColCount()));
    for (int c = 0; c < table.Grid.ColCount(); ++c)
        for (int r = 0; r < table.Grid.RowCount(); ++r)
            texts[static_cast<size_t>(c)].push_back(table.CellInfo[c][r].Text);
    return texts;
}

// For each cell text of a LibreOffice flat spreadsheet (.fods), the look its cell style (or
// its column's default cell style) and the spans of its text give, as "attribute=value"
// lines of the styles' properties.
std::map<QString, QString> CalcCellLooks(const QByteArray& fods) {
    std::map<QString, QString> styles, looks;
    std::vector<QString> columnStyles;  // one per column, repeats spelled out
    QXmlStreamReader xml(fods);
    QString style, look, text;
    size_t column = 0;
    bool inCell = false;
    const auto attribute = [&xml](const char* name) {
        return xml.attributes().value(QString::fromUtf8(name)).toString();
    };
    const auto repeated = [&](const char* name) {
        const int n = attribute(name).toInt();
        return static_cast<size_t>(std::clamp(n, 1, 1024));
    };
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView name = xml.qualifiedName();
            if (name == u"style:style") {
                style = attribute("style:name");
            } else if (name.endsWith(u"-properties") && !style.isEmpty()) {
                for (const QXmlStreamAttribute& a : xml.attributes())
                    styles[style] +=
                        a.qualifiedName().toString() + u'=' + a.value().toString() + u'\n';
            } else if (name == u"table:table-column") {
                columnStyles.insert(columnStyles.end(), repeated("table:number-columns-repeated"),
                                    attribute("table:default-cell-style-name"));
            } else if (name == u"table:table-row") {
                column = 0;
            } else if (name == u"table:table-cell" || name == u"table:covered-table-cell") {
                QString cellStyle = attribute("table:style-name");
                if (cellStyle.isEmpty() && column < columnStyles.size())
                    cellStyle = columnStyles[column];
                column += repeated("table:number-columns-repeated");
                inCell = name == u"table:table-cell";
                look = styles[cellStyle];
                text.clear();
            } else if (name == u"text:span" && inCell) {
                // A look the cell's text carries itself rather than the cell's style.
                look += styles[attribute("text:style-name")];
            }
        } else if (xml.isCharacters() && inCell) {
            text += xml.text();
        } else if (xml.isEndElement()) {
            if (xml.qualifiedName() == u"style:style") style.clear();
            if (xml.qualifiedName() == u"table:table-cell" && inCell) {
                inCell = false;
                if (!text.trimmed().isEmpty()) looks[text.trimmed()] = look;
            }
        }
    }
    return looks;
}

class EditingOnScreen : public RealDisplayTest {
  protected:
    void SetUp() override {
        RealDisplayTest::SetUp();
        // Texts "c,r" in every data cell, so that each cell is told apart; written into the
        // table as a file would leave them, so the table counts as unchanged.
        HandOverTable(*form, [](TTable& table) {
            for (int col = 1; col < 5; ++col)
                for (int row = 1; row < 5; ++row)
                    table.CellInfo[col][row].Text = QStringLiteral("%1,%2").arg(col).arg(row);
        });
        // The editor lay over (1, 1) while it was empty: it moves away and back to show it.
        // The window before this one may have been clicked at the very spot clicked first
        // here; within the double-click time that click was lost.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        ClickCell(3, 3);
        ClickCell(1, 1);
        ASSERT_EQ(CellEditor(*form)->Text(), QStringLiteral("1,1"));
        ASSERT_FALSE(form->Modified());
    }
    void TearDown() override {
        // The stand-in spreadsheet keeps the clipboard until another owner takes it.
        if (spreadsheet_.state() != QProcess::NotRunning) {
            spreadsheet_.kill();
            spreadsheet_.waitForFinished(kWaitMs);
        }
        RealDisplayTest::TearDown();
    }

    TTexts Texts() const { return TextsOf(form->CurrentTable()); }
    // Waits until the table holds the expected texts (the keys were sent, not yet handled).
    void ExpectTexts(const TTexts& expected) {
        WaitFor([&] { return Texts() == expected; });
        EXPECT_EQ(Texts(), expected);
    }

    // Another program takes the clipboard with this text, as a spreadsheet does on copy,
    // offered as plain text or as HTML (text/html). xclip runs in the foreground so that it
    // stays this test's own process.
    void OfferFromAnotherProgram(const QByteArray& utf8, bool html = false) {
        QStringList args{QStringLiteral("-quiet"), QStringLiteral("-selection"),
                         QStringLiteral("clipboard"), QStringLiteral("-i")};
        if (html) args << QStringLiteral("-t") << QStringLiteral("text/html");
        spreadsheet_.start(QStringLiteral("xclip"), args);
        ASSERT_TRUE(spreadsheet_.waitForStarted(kWaitMs));
        spreadsheet_.write(utf8);
        spreadsheet_.closeWriteChannel();
        const QString expected = QString::fromUtf8(utf8);
        ASSERT_TRUE(WaitFor([&] {
            const QClipboard* clipboard = QApplication::clipboard();
            if (clipboard->ownsClipboard()) return false;
            if (!html) return clipboard->text() == expected;
            const QMimeData* data = clipboard->mimeData();
            return data && data->hasHtml() && data->html() == expected;
        })) << "the other program did not take the clipboard";
    }

    // What another program reads from the clipboard, in the given target (a MIME type) or
    // as plain text. The event loop runs meanwhile: the program answers from it.
    static QByteArray ReadFromAnotherProgram(const QString& target = QString()) {
        QStringList args{QStringLiteral("-o"), QStringLiteral("-selection"),
                         QStringLiteral("clipboard")};
        if (!target.isEmpty()) args << QStringLiteral("-t") << target;
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"), args);
        EXPECT_TRUE(xclip.waitForStarted(kWaitMs));
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, kWaitMs));
        EXPECT_EQ(xclip.exitCode(), 0) << xclip.readAllStandardError().toStdString();
        return xclip.readAllStandardOutput();
    }

    // A range selection hides the editor; shown, it lies over the current cell and shows
    // what the cell now holds, never a text the table no longer has.
    void ExpectNoStaleEditor() {
        const int col = Grid(*form)->Col(), row = Grid(*form)->Row();
        EXPECT_TRUE(WaitFor([&] {
            return !CellEditor(*form)->isVisible() ||
                   (EditorOver(col, row) &&
                    CellEditor(*form)->Text() == form->CurrentTable().CellInfo[col][row].Text);
        })) << "editor over "
            << col << ',' << row << ": " << CellEditor(*form)->Text().toStdString();
    }

    void ShiftClickCell(int col, int row) {
        const QRect r = Grid(*form)->CellRect(col, row);
        ASSERT_FALSE(r.isEmpty());
        Xdo(MoveTo(Grid(*form)->viewport(), r.center()) +
            QStringList{QStringLiteral("keydown"), QStringLiteral("shift"), QStringLiteral("click"),
                        QStringLiteral("1"), QStringLiteral("keyup"), QStringLiteral("shift")});
    }
    // A block selected by a click and a Shift-click, as a user selects it.
    void SelectBlock(const TCellRange& block) {
        ClickCell(block.Left, block.Top);
        ShiftClickCell(block.Right, block.Bottom);
        ASSERT_TRUE(WaitFor([&] { return Grid(*form)->Selection() == block; }));
    }

    // Right-clicks a cell and returns the grid's menu once it is open.
    QMenu* OpenGridMenu(int col, int row) {
        const QRect r = Grid(*form)->CellRect(col, row);
        EXPECT_FALSE(r.isEmpty());
        Xdo(MoveTo(Grid(*form)->viewport(), r.center()) +
            QStringList{QStringLiteral("click"), QStringLiteral("3")});
        EXPECT_TRUE(WaitFor([] {
            QWidget* popup = QApplication::activePopupWidget();
            return popup && popup->isVisible() && qobject_cast<QMenu*>(popup);
        })) << "no menu opened";
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    static bool MenuClosed() { return QApplication::activePopupWidget() == nullptr; }

    QProcess spreadsheet_;
};

// ---- Keys typed on the grid -----------------------------------------------------------

struct StartKeyCase {
    const char* name;
    const char* startKeys;  // xdotool key names; empty: the typed text starts the editor
    const char* typed;
    const char* leaveKey;  // empty: a click on another cell ends the entry
    const char* stored;
};

class KeysOnTheGrid : public EditingOnScreen, public ::testing::WithParamInterface<StartKeyCase> {};

// No click goes into the editor: the key on the grid opens it.
TEST_P(KeysOnTheGrid, StartTheEditorAndTheTextIsStored) {
    const StartKeyCase& k = GetParam();
    EditCells(*form, [&](TCellInfoArray& cells) { cells[2][3].Text = QStringLiteral("ab"); });
    ClickCell(2, 3);
    ASSERT_FALSE(form->Editing()) << "a click selects";
    ASSERT_EQ(CellEditor(*form)->Text(), QStringLiteral("ab"));
    if (*k.startKeys != '\0') Key(QString::fromLatin1(k.startKeys));
    Type(QString::fromLatin1(k.typed));
    const QString shown = QString::fromLatin1(k.stored);
    ASSERT_TRUE(WaitFor([&] { return CellEditor(*form)->Text() == shown; }))
        << CellEditor(*form)->Text().toStdString();
    EXPECT_TRUE(CellEditor(*form)->hasFocus());
    EXPECT_TRUE(EditorOver(2, 3));
    if (*k.leaveKey != '\0') {
        Key(QString::fromLatin1(k.leaveKey));
        ASSERT_TRUE(WaitFor([&] { return !CellEditor(*form)->hasFocus(); }));
    } else {
        ClickCell(4, 4);
    }
    TTexts expected = TextsOf(FreshTable());
    for (int col = 1; col < 5; ++col)
        for (int row = 1; row < 5; ++row)
            expected[col][row] = QStringLiteral("%1,%2").arg(col).arg(row);
    expected[2][3] = shown;
    EXPECT_EQ(Texts(), expected);
    EXPECT_TRUE(form->Modified());
    EXPECT_EQ(Action(*form, "undoAction")->text(), QStringLiteral("元に戻す「入力」(&U)"));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeysOnTheGrid,
    ::testing::Values(StartKeyCase{"PrintableKeyReplaces", "", "hello", "", "hello"},
                      StartKeyCase{"CapitalReplaces", "", "Hi!", "Tab", "Hi!"},
                      StartKeyCase{"F2KeepsTheTextCaretAtTheEnd", "F2", "c", "Tab", "abc"},
                      StartKeyCase{"F2ThenClickAway", "F2", "cd", "", "abcd"},
                      StartKeyCase{"BackSpaceEmpties", "BackSpace", "z", "Tab", "z"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditingOnScreen, EnterMovesDownAndShiftEnterUpWithoutChangingTheTable) {
    ClickCell(2, 2);
    Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitFor([this] { return Grid(*form)->Row() == 3; }));
    Key(QStringLiteral("Return Return"));
    ASSERT_TRUE(WaitFor([this] { return Grid(*form)->Row() == 4; }));
    Key(QStringLiteral("shift+Return"));
    ASSERT_TRUE(WaitFor([this] { return Grid(*form)->Row() == 3; }));
    EXPECT_EQ(Grid(*form)->Col(), 2);
    EXPECT_TRUE(Grid(*form)->hasFocus());
    EXPECT_FALSE(form->Editing());
    EXPECT_EQ(CellEditor(*form)->Text(), QStringLiteral("2,3"));
    EXPECT_FALSE(form->Modified());
    EXPECT_FALSE(Action(*form, "undoAction")->isEnabled());
}

// ---- The clipboard shared with other programs -----------------------------------------

TEST_F(EditingOnScreen, CopyPutsTabTextAndAnHtmlTableOnTheXClipboard) {
    HandOverTable(*form, [](TTable& table) {
        TCellInfoArray& cells = table.CellInfo;
        cells[1][2].Text = QStringLiteral("plain");
        cells[2][2].Text = QStringLiteral("表");
        cells[3][2].Text = QStringLiteral("say \"hi\"");
        cells[1][3].Text = QStringLiteral("two\r\nlines");
        cells[2][3].Text = QString();
        cells[3][3].Text = QStringLiteral("a<b>&c");
    });
    SelectBlock(TCellRange{1, 2, 3, 3});
    Key(QStringLiteral("ctrl+c"));
    ASSERT_TRUE(WaitFor([] { return QApplication::clipboard()->ownsClipboard(); }));

    const QByteArray text = ReadFromAnotherProgram();
    EXPECT_EQ(QString::fromUtf8(text),
              QStringLiteral("plain\t表\t\"say \"\"hi\"\"\"\r\n\"two\r\nlines\"\t\ta<b>&c\r\n"));

    const QByteArray htmlBytes = ReadFromAnotherProgram(QStringLiteral("text/html"));
    const QString html = QString::fromUtf8(htmlBytes);
    EXPECT_EQ(html.count(QStringLiteral("<table")), 1) << html.toStdString();
    EXPECT_EQ(html.count(QStringLiteral("<tr")), 2);
    EXPECT_EQ(html.count(QStringLiteral("<td")), 6);
    // The texts in reading order, escaped for HTML.
    qsizetype at = 0;
    for (const QString& cell :
         {QStringLiteral(">plain<"), QStringLiteral(">表<"), QStringLiteral(">say &quot;hi&quot;<"),
          QStringLiteral(">two<br>lines<"), QStringLiteral("></td>"),
          QStringLiteral(">a&lt;b&gt;&amp;c<")}) {
        const qsizetype found = html.indexOf(cell, at);
        EXPECT_GE(found, at) << cell.toStdString() << " in " << html.toStdString();
        if (found >= 0) at = found;
    }
    EXPECT_FALSE(form->Modified()) << "copying changes nothing";
    EXPECT_EQ(Grid(*form)->Selection(), (TCellRange{1, 2, 3, 3}));
}

TEST_F(EditingOnScreen, PasteFromASpreadsheetThenUndoAndRedoByTheirKeys) {
    OfferFromAnotherProgram("a\t\"b\r\nc\"\r\n\td\r\n");
    const TTexts before = Texts();
    TTexts pasted = before;
    pasted[2][2] = QStringLiteral("a");
    pasted[3][2] = QStringLiteral("b\r\nc");
    pasted[2][3] = QString();
    pasted[3][3] = QStringLiteral("d");

    ClickCell(2, 2);
    Key(QStringLiteral("ctrl+v"));
    ExpectTexts(pasted);
    EXPECT_EQ(Grid(*form)->Selection(), (TCellRange{2, 2, 3, 3}));
    EXPECT_EQ(Grid(*form)->ColCount(), 5);
    EXPECT_EQ(Grid(*form)->RowCount(), 5);
    EXPECT_TRUE(form->Modified());
    EXPECT_EQ(Action(*form, "undoAction")->text(), QStringLiteral("元に戻す「貼り付け」(&U)"));
    ExpectNoStaleEditor();
    Screenshot(QStringLiteral("paste-from-spreadsheet"));

    // Both redo keys, each after an undo.
    for (const QString& redo : {QStringLiteral("ctrl+y"), QStringLiteral("ctrl+shift+z")}) {
        Key(QStringLiteral("ctrl+z"));
        ExpectTexts(before);
        EXPECT_FALSE(form->Modified());
        EXPECT_FALSE(Action(*form, "undoAction")->isEnabled());
        EXPECT_EQ(Action(*form, "redoAction")->text(), QStringLiteral("やり直し「貼り付け」(&R)"));
        ExpectNoStaleEditor();
        Key(redo);
        ExpectTexts(pasted);
        EXPECT_TRUE(form->Modified());
        EXPECT_FALSE(Action(*form, "redoAction")->isEnabled());
        ExpectNoStaleEditor();
    }
    // Moving on stores nothing stale from the editor, and back on the pasted cell the
    // editor shows what was pasted.
    ClickCell(4, 4);
    ClickCell(2, 2);
    Key(QStringLiteral("F2"));
    ASSERT_TRUE(WaitFor([this] { return EditorOver(2, 2); }));
    ExpectNoStaleEditor();
    Key(QStringLiteral("Escape"));
    EXPECT_EQ(Texts(), pasted);
}

TEST_F(EditingOnScreen, PastePastTheEdgeGrowsTheTableAndIsSaved) {
    OfferFromAnotherProgram("p\t表\tx\r\nr\ts\r\n");
    TTexts expected = Texts();
    expected.resize(7, std::vector<QString>(5));
    for (auto& column : expected) column.resize(6);
    expected[4][4] = QStringLiteral("p");
    expected[5][4] = QStringLiteral("表");
    expected[6][4] = QStringLiteral("x");
    expected[4][5] = QStringLiteral("r");
    expected[5][5] = QStringLiteral("s");

    ClickCell(4, 4);
    Key(QStringLiteral("ctrl+v"));
    ExpectTexts(expected);
    EXPECT_EQ(Grid(*form)->ColCount(), 7);
    EXPECT_EQ(Grid(*form)->RowCount(), 6);
    EXPECT_EQ(Grid(*form)->Selection(), (TCellRange{4, 4, 6, 5}));
    // The grown cells are on screen and reachable like any other.
    ClickCell(6, 5);
    Key(QStringLiteral("F2"));
    ASSERT_TRUE(WaitFor([this] { return EditorOver(6, 5); }));
    EXPECT_EQ(CellEditor(*form)->Text(), QString());
    Key(QStringLiteral("Escape"));
    ASSERT_TRUE(WaitFor([this] { return !form->Editing(); }));
    Screenshot(QStringLiteral("paste-past-the-edge"));

    const QString file = SaveThroughTheDialog(QStringLiteral("pasted.tbn"));
    EXPECT_FALSE(form->Modified());
    TTable saved = FreshTable();
    ASSERT_NO_THROW(ReadWorkFile(file, saved));
    EXPECT_EQ(saved.Grid.ColCount(), 7);
    EXPECT_EQ(saved.Grid.RowCount(), 6);
    EXPECT_EQ(TextsOf(saved), expected);
}

// Copy, paste elsewhere, clear and cut, all by their keys and through the X clipboard.
TEST_F(EditingOnScreen, ABlockCopiedPastedClearedAndCutByKeys) {
    EditCells(*form, [&](TCellInfoArray& cells) {
        cells[1][1].Text = QStringLiteral("line\r\nbreak");
        cells[2][1].Text = QStringLiteral("tab\there");
        cells[1][2].Text = QStringLiteral("\"quoted\"");
    });
    ClickCell(3, 3);  // shows (1, 1)'s new text when the editor comes back to it
    const TTexts before = Texts();

    SelectBlock(TCellRange{1, 1, 2, 2});
    Key(QStringLiteral("ctrl+c"));
    ASSERT_TRUE(WaitFor([] { return QApplication::clipboard()->ownsClipboard(); }));
    ClickCell(3, 3);
    Key(QStringLiteral("ctrl+v"));
    TTexts duplicated = before;
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 2; ++r) duplicated[3 + c][3 + r] = before[1 + c][1 + r];
    ExpectTexts(duplicated);
    EXPECT_EQ(Grid(*form)->Selection(), (TCellRange{3, 3, 4, 4}));

    Key(QStringLiteral("Delete"));
    TTexts cleared = duplicated;
    for (int c = 3; c <= 4; ++c)
        for (int r = 3; r <= 4; ++r) cleared[c][r].clear();
    ExpectTexts(cleared);
    EXPECT_EQ(Action(*form, "undoAction")->text(), QStringLiteral("元に戻す「クリア」(&U)"));

    // Cut: the clipboard gets the block and the cells are cleared, as one step.
    SelectBlock(TCellRange{1, 1, 2, 2});
    Key(QStringLiteral("ctrl+x"));
    TTexts cut = cleared;
    for (int c = 1; c <= 2; ++c)
        for (int r = 1; r <= 2; ++r) cut[c][r].clear();
    ExpectTexts(cut);
    EXPECT_EQ(QString::fromUtf8(ReadFromAnotherProgram()),
              QStringLiteral("\"line\r\nbreak\"\t\"tab\there\"\r\n\"\"\"quoted\"\"\"\t2,2\r\n"));
    Key(QStringLiteral("ctrl+z"));
    ExpectTexts(cleared);
    Key(QStringLiteral("ctrl+z"));
    ExpectTexts(duplicated);
}

// ---- What a real spreadsheet copied --------------------------------------------------

QByteArray SpreadsheetData(const char* name) {
    QFile file(QStringLiteral(TABULON_TEST_DATA "/clipboard/") + QString::fromUtf8(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// The block LibreOffice Calc copied (tests/data/clipboard), as its HTML gives it, pasted
// at (left, top).
void PutCalcTexts(TTexts& texts, int left = 1, int top = 1) {
    const char16_t* block[4][3] = {{u"Bold", u"Red", u"Yellow"},
                                   {u"two\r\nlines", u"Serif 14", u"中央"},
                                   {u"merged", u"", u"\"Hi\" he said"},
                                   {u"42", u"a & <b>", u""}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            texts[static_cast<size_t>(left + c)][static_cast<size_t>(top + r)] =
                QString::fromUtf16(block[r][c]);
}

// Ctrl+V takes the spreadsheet's HTML with its looks, as far as the saved file; Ctrl+Shift+V
// takes its texts alone; each is one step.
TEST_F(EditingOnScreen, PasteASpreadsheetsHtmlWithLooksOrTextsOnly) {
    // A look the texts-only paste must keep.
    EditCells(*form, [](TCellInfoArray& cells) { cells[2][1].Italic = true; });
    OfferFromAnotherProgram(SpreadsheetData("libreoffice-calc.html"), true);
    const TTexts before = Texts();
    TTexts pasted = before;
    PutCalcTexts(pasted);

    // The editor lies over the current cell (1, 1): a click there would go into it.
    ClickCell(2, 2);
    ClickCell(1, 1);
    Key(QStringLiteral("ctrl+v"));
    ExpectTexts(pasted);
    EXPECT_EQ(Grid(*form)->Selection(), (TCellRange{1, 1, 3, 4}));
    const TTable& t = form->CurrentTable();
    EXPECT_TRUE(t.CellInfo[1][1].Bold);
    EXPECT_FALSE(t.CellInfo[2][1].Italic);
    EXPECT_EQ(t.CellInfo[2][1].FontColor, 0x0000FF);
    EXPECT_EQ(t.CellInfo[3][1].BackColor, 0x00FFFF);
    EXPECT_EQ(t.CellInfo[2][2].FontName, QStringLiteral("Liberation Serif"));
    EXPECT_EQ(t.CellInfo[2][2].FontSize, 14);
    EXPECT_TRUE(t.CellInfo[2][2].Italic && t.CellInfo[2][2].Underline);
    EXPECT_EQ(t.CellInfo[3][2].WFormat, 1);
    EXPECT_EQ(t.CellInfo[1][4].WFormat, 2);
    ExpectNoStaleEditor();
    Screenshot(QStringLiteral("paste-html-with-looks"));

    const QString file = SaveThroughTheDialog(QStringLiteral("pasted-looks.tbn"));
    TTable saved = FreshTable();
    ASSERT_NO_THROW(ReadWorkFile(file, saved));
    for (int c = 1; c <= 3; ++c)
        for (int r = 1; r <= 4; ++r) {
            SCOPED_TRACE(testing::Message() << "cell " << c << ',' << r);
            EXPECT_EQ(saved.CellInfo[c][r], t.CellInfo[c][r]);
        }

    Key(QStringLiteral("ctrl+z"));
    ExpectTexts(before);
    EXPECT_TRUE(form->CurrentTable().CellInfo[2][1].Italic) << "the look came back";
    EXPECT_FALSE(form->CurrentTable().CellInfo[1][1].Bold);

    ClickCell(1, 1);
    Key(QStringLiteral("ctrl+shift+v"));
    ExpectTexts(pasted);
    EXPECT_TRUE(form->CurrentTable().CellInfo[2][1].Italic) << "texts only: looks stay";
    EXPECT_FALSE(form->CurrentTable().CellInfo[1][1].Bold);
    EXPECT_EQ(form->CurrentTable().CellInfo[3][1].BackColor, 0xFFFFFF);
    Screenshot(QStringLiteral("paste-html-texts-only"));
    Key(QStringLiteral("ctrl+z"));
    ExpectTexts(before);
}

// The same cells offered as the spreadsheet's plain text: a cell typed with quotes arrives
// as typed (the spreadsheet's plain text has no line break to give).
TEST_F(EditingOnScreen, PasteASpreadsheetsPlainTextKeepsQuotesAsTyped) {
    OfferFromAnotherProgram(SpreadsheetData("libreoffice-calc.txt"));
    TTexts pasted = Texts();
    PutCalcTexts(pasted);
    pasted[1][2] = QStringLiteral("two lines");
    ClickCell(2, 2);
    ClickCell(1, 1);
    Key(QStringLiteral("ctrl+shift+v"));
    ExpectTexts(pasted);
    EXPECT_FALSE(form->CurrentTable().CellInfo[1][1].Bold);
}

// The texts-only command from the grid's own menu, by mouse.
TEST_F(EditingOnScreen, ContextMenuPastesTextsOnly) {
    OfferFromAnotherProgram(SpreadsheetData("libreoffice-calc.html"), true);
    QMenu* menu = OpenGridMenu(2, 2);
    ASSERT_NE(menu, nullptr);
    const TTexts before = Texts();
    TTexts pasted = before;
    for (auto& column : pasted) column.resize(6);
    PutCalcTexts(pasted, 2, 2);
    Click(menu, menu->actionGeometry(Action(*form, "pasteTextAction")).center());
    ASSERT_TRUE(WaitFor(MenuClosed));
    ExpectTexts(pasted);
    EXPECT_EQ(Grid(*form)->RowCount(), 6) << "grown by one row";
    Key(QStringLiteral("ctrl+z"));
    ExpectTexts(before);
}

// Cells copied here reach a real spreadsheet with their look: LibreOffice Calc reads the
// HTML this program put on the X clipboard.
TEST_F(EditingOnScreen, ASpreadsheetReadsTheLookOfCopiedCells) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice Calc is not installed (scripts/setup.sh --spreadsheet)";
    EditCells(*form, [](TCellInfoArray& cells) {
        TCellInfo& bold = cells[1][1];
        bold.Text = QStringLiteral("bold");
        bold.Bold = true;
        TCellInfo& red = cells[2][1];
        red.Text = QStringLiteral("red");
        red.FontColor = 0x0000FF;
        red.WFormat = 1;
        TCellInfo& back = cells[1][2];
        back.Text = QStringLiteral("yellow");
        back.BackColor = 0x00FFFF;
        back.Italic = true;
        TCellInfo& face = cells[2][2];
        face.Text = QStringLiteral("serif");
        face.FontName = QStringLiteral("Liberation Serif");
        face.FontSize = 14;
        face.Underline = true;
        face.WFormat = 2;
    });
    SelectBlock(TCellRange{1, 1, 2, 2});
    Key(QStringLiteral("ctrl+c"));
    ASSERT_TRUE(WaitFor([] { return QApplication::clipboard()->ownsClipboard(); }));
    const QByteArray html = ReadFromAnotherProgram(QStringLiteral("text/html"));
    ASSERT_FALSE(html.isEmpty());

    QFile page(workDir.filePath(QStringLiteral("copied.html")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write(html);
    page.close();
    QProcess calc;
    calc.setWorkingDirectory(workDir.path());
    calc.start(soffice, {QStringLiteral("-env:UserInstallation=file://") +
                             workDir.filePath(QStringLiteral("lo")),
                         QStringLiteral("--headless"), QStringLiteral("--infilter=HTML (StarCalc)"),
                         QStringLiteral("--convert-to"), QStringLiteral("fods"),
                         QStringLiteral("--outdir"), workDir.path(), page.fileName()});
    ASSERT_TRUE(calc.waitForStarted(kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return calc.state() == QProcess::NotRunning; }, 240000))
        << "LibreOffice did not finish";
    QFile sheet(workDir.filePath(QStringLiteral("copied.fods")));
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly)) << calc.readAllStandardError().toStdString();
    const std::map<QString, QString> looks = CalcCellLooks(sheet.readAll());

    const auto look = [&](const char* text) {
        const auto it = looks.find(QString::fromUtf8(text));
        return it == looks.end() ? QString() : it->second;
    };
    EXPECT_TRUE(look("bold").contains(QStringLiteral("fo:font-weight=bold")))
        << look("bold").toStdString();
    EXPECT_TRUE(look("red").contains(QStringLiteral("fo:color=#ff0000")))
        << look("red").toStdString();
    EXPECT_TRUE(look("red").contains(QStringLiteral("fo:text-align=center")));
    EXPECT_TRUE(look("yellow").contains(QStringLiteral("fo:background-color=#ffff00")))
        << look("yellow").toStdString();
    EXPECT_TRUE(look("yellow").contains(QStringLiteral("fo:font-style=italic")));
    EXPECT_TRUE(look("serif").contains(QStringLiteral("style:font-name=Liberation Serif")))
        << look("serif").toStdString();
    EXPECT_TRUE(look("serif").contains(QStringLiteral("fo:font-size=14pt")));
    EXPECT_TRUE(look("serif").contains(QStringLiteral("style:text-underline-style=solid")));
    EXPECT_TRUE(look("serif").contains(QStringLiteral("fo:text-align=end")));
    EXPECT_FALSE(look("bold").contains(QStringLiteral("fo:color=#ff0000")));
}

// ---- The grid's own menu --------------------------------------------------------------

// A right click on the grid opens its menu of edit commands, used here by key and by mouse.
TEST_F(EditingOnScreen, ContextMenuCopiesByKeyAndPastesByMouse) {
    SelectBlock(TCellRange{1, 1, 2, 2});
    // Inside the selection the right click keeps it.
    QMenu* menu = OpenGridMenu(2, 2);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Grid(*form)->Selection(), (TCellRange{1, 1, 2, 2}));
    QStringList captions;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) captions << a->text();
    EXPECT_EQ(
        captions,
        (QStringList{QStringLiteral("元に戻す(&U)"), QStringLiteral("やり直し(&R)"),
                     QStringLiteral("切り取り(&T)"), QStringLiteral("コピー(&C)"),
                     QStringLiteral("貼り付け(&P)"), QStringLiteral("テキストのみ貼り付け(&V)"),
                     QStringLiteral("クリア(&A)\tDel"), QStringLiteral("すべて選択(&L)"),
                     QStringLiteral("書式(&O)"), QStringLiteral("列"), QStringLiteral("行")}));
    Screenshot(QStringLiteral("grid-menu-open"));
    Key(QStringLiteral("c"));  // コピー by its access key
    ASSERT_TRUE(WaitFor(MenuClosed));
    ASSERT_TRUE(WaitFor([] { return QApplication::clipboard()->ownsClipboard(); }));
    EXPECT_EQ(QString::fromUtf8(ReadFromAnotherProgram()),
              QStringLiteral("1,1\t2,1\r\n1,2\t2,2\r\n"));

    // Outside the selection the right click first selects the cell clicked.
    menu = OpenGridMenu(3, 3);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Grid(*form)->Selection(), (TCellRange{3, 3, 3, 3}));
    const TTexts before = Texts();
    Click(menu, menu->actionGeometry(Action(*form, "pasteAction")).center());
    ASSERT_TRUE(WaitFor(MenuClosed));
    TTexts pasted = before;
    pasted[3][3] = QStringLiteral("1,1");
    pasted[4][3] = QStringLiteral("2,1");
    pasted[3][4] = QStringLiteral("1,2");
    pasted[4][4] = QStringLiteral("2,2");
    ExpectTexts(pasted);

    // The menu names the step it takes back; chosen by mouse, it does.
    menu = OpenGridMenu(4, 4);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Grid(*form)->Selection(), (TCellRange{3, 3, 4, 4}));
    EXPECT_EQ(menu->actions().value(0)->text(), QStringLiteral("元に戻す「貼り付け」(&U)"));
    Screenshot(QStringLiteral("grid-menu-after-paste"));
    Click(menu, menu->actionGeometry(Action(*form, "undoAction")).center());
    ASSERT_TRUE(WaitFor(MenuClosed));
    ExpectTexts(before);
    EXPECT_FALSE(form->Modified());
}

// The edit menu chosen by mouse while the size box has the focus: its commands act on the
// box's text, and the grid's cells keep theirs.
TEST_F(EditingOnScreen, EditMenuActsOnTheSizeBoxThatHasTheFocus) {
    ClickCell(2, 2);
    Click(SizeBox(*form));
    ASSERT_TRUE(WaitFor([this] { return SizeBox(*form)->lineEdit()->hasFocus(); }));
    Key(QStringLiteral("ctrl+a"));
    ASSERT_TRUE(WaitFor([this] { return SizeBox(*form)->lineEdit()->selectedText() == u"9"; }));
    const TTexts before = Texts();
    QAction* edit = MenuBarAction(QStringLiteral("編集(&E)"));
    ASSERT_NE(edit, nullptr);
    const auto choose = [&](QAction* item) {
        Click(form->menuBar(), form->menuBar()->actionGeometry(edit).center());
        ASSERT_TRUE(
            WaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        Click(menu, menu->actionGeometry(item).center());
        ASSERT_TRUE(WaitFor(MenuClosed));
    };

    choose(Action(*form, "copyAction"));
    ASSERT_TRUE(WaitFor([] { return QApplication::clipboard()->ownsClipboard(); }));
    EXPECT_EQ(QString::fromUtf8(ReadFromAnotherProgram()), QStringLiteral("9"));
    choose(Action(*form, "clearAction"));
    EXPECT_TRUE(WaitFor([this] { return SizeBox(*form)->currentText().isEmpty(); }))
        << SizeBox(*form)->currentText().toStdString();
    EXPECT_EQ(Texts(), before);
    EXPECT_TRUE(SizeBox(*form)->lineEdit()->hasFocus());
}

// ---- Undo keys in the text fields -----------------------------------------------------

enum class Field { Editor, Title, SizeBox };

class FieldUndo : public EditingOnScreen, public ::testing::WithParamInterface<Field> {
  protected:
    QString FieldText() const {
        switch (GetParam()) {
            case Field::Editor:
                return CellEditor(*form)->toPlainText();
            case Field::Title:
                return TitleField(*form)->text();
            case Field::SizeBox:
                return SizeBox(*form)->lineEdit()->text();
        }
        return {};
    }
};

// After a table step (bold), Ctrl+Z and both redo keys act on the typing in the field that
// has the focus; the table step stays until Ctrl+Z is pressed on the grid.
TEST_P(FieldUndo, UndoAndRedoKeysActOnTheFieldsOwnTyping) {
    // Typing into the editor starts on an empty cell, in the table as it was opened.
    HandOverTable(*form, [](TTable& table) { table.CellInfo[2][2].Text.clear(); });
    ClickCell(2, 2);
    ASSERT_FALSE(form->CurrentTable().CellInfo[2][2].Bold);
    Click(Button(*form, "boldButton"));
    ASSERT_TRUE(WaitFor([this] { return form->CurrentTable().CellInfo[2][2].Bold; }));
    ASSERT_EQ(Action(*form, "undoAction")->text(), QStringLiteral("元に戻す「太字」(&U)"));

    QString typed = QStringLiteral("xy");
    switch (GetParam()) {
        case Field::Editor:
            TypeIntoCell(2, 2, typed);
            break;
        case Field::Title:
            Click(TitleField(*form));
            ASSERT_TRUE(WaitFor([this] { return TitleField(*form)->hasFocus(); }));
            Type(typed);
            break;
        case Field::SizeBox:
            typed = QStringLiteral("12");
            Click(SizeBox(*form));
            ASSERT_TRUE(WaitFor([this] { return SizeBox(*form)->lineEdit()->hasFocus(); }));
            Key(QStringLiteral("ctrl+a"));
            Type(typed);
            break;
    }
    ASSERT_TRUE(WaitFor([&] { return FieldText() == typed; })) << FieldText().toStdString();

    for (const QString& redo : {QStringLiteral("ctrl+y"), QStringLiteral("ctrl+shift+z")}) {
        Key(QStringLiteral("ctrl+z"));
        EXPECT_TRUE(WaitFor([&] { return FieldText() != typed; })) << redo.toStdString();
        EXPECT_TRUE(form->CurrentTable().CellInfo[2][2].Bold) << "the table step stays";
        // An undo of the table's history would have left a step to redo.
        EXPECT_FALSE(Action(*form, "redoAction")->isEnabled()) << redo.toStdString();
        Key(redo);
        EXPECT_TRUE(WaitFor([&] { return FieldText() == typed; }))
            << redo.toStdString() << ": " << FieldText().toStdString();
        EXPECT_TRUE(form->CurrentTable().CellInfo[2][2].Bold);
        EXPECT_FALSE(Action(*form, "redoAction")->isEnabled()) << redo.toStdString();
    }

    // On the grid the same key takes back table steps: first what the field did, then bold.
    ClickCell(3, 3);
    const TTable& t = form->CurrentTable();
    switch (GetParam()) {
        case Field::Editor:
            EXPECT_EQ(t.CellInfo[2][2].Text, typed);
            break;
        case Field::Title:
            EXPECT_EQ(t.Title, typed);
            break;
        case Field::SizeBox:
            EXPECT_EQ(t.CellInfo[2][2].FontSize, 12);
            break;
    }
    EXPECT_TRUE(t.CellInfo[2][2].Bold);
    Key(QStringLiteral("ctrl+z"));
    ASSERT_TRUE(WaitFor([&] {
        return t.CellInfo[2][2].Text.isEmpty() && t.Title.isEmpty() &&
               t.CellInfo[2][2].FontSize == 9;
    })) << "the field's step was not taken back";
    EXPECT_TRUE(t.CellInfo[2][2].Bold);
    Key(QStringLiteral("ctrl+z"));
    EXPECT_TRUE(WaitFor([&] { return !t.CellInfo[2][2].Bold; }));
    EXPECT_FALSE(form->Modified());
}

INSTANTIATE_TEST_SUITE_P(Fields, FieldUndo,
                         ::testing::Values(Field::Editor, Field::Title, Field::SizeBox),
                         [](const auto& info) {
                             return std::string(info.param == Field::Editor  ? "Editor"
                                                : info.param == Field::Title ? "Title"
                                                                             : "SizeBox");
                         });

}  // namespace
