// Typing and selecting as in a spreadsheet, with real keys and clicks, down to the saved
// file: the editor's keys, whole-column, whole-row and whole-table selections under the
// format commands, and a block pasted after a click on the current cell.
#include <QClipboard>
#include <QComboBox>
#include <QToolButton>

#include "files/WorkFileReader.h"
#include "tests/display/RealDisplay.h"
#include "tests/support/DocumentCells.h"

namespace {

class Spreadsheet : public RealDisplayTest {
  protected:
    void SetUp() override {
        RealDisplayTest::SetUp();
        // A click of the test before at the same spot would make the first click here a
        // double click.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
    }
    void TearDown() override {
        if (spreadsheet_.state() != QProcess::NotRunning) {
            spreadsheet_.kill();
            spreadsheet_.waitForFinished(kWaitMs);
        }
        RealDisplayTest::TearDown();
    }
    void ClickHeader(int col, int row, bool shift = false) {
        const QRect r = Grid(*form)->CellRect(col, row);
        ASSERT_FALSE(r.isEmpty());
        QStringList args = MoveTo(Grid(*form)->viewport(), r.center());
        if (shift) args << QStringLiteral("keydown") << QStringLiteral("shift");
        args << QStringLiteral("click") << QStringLiteral("1");
        if (shift) args << QStringLiteral("keyup") << QStringLiteral("shift");
        Xdo(args);
        // Apart from the next click, which would otherwise count as a double click.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
    }
    TTable SaveAndRead(const QString& name) {
        const QString file = SaveThroughTheDialog(name);
        TTable saved = FreshTable();
        EXPECT_NO_THROW(ReadWorkFile(file, saved));
        return saved;
    }
    // xclip holds the clipboard as a spreadsheet does after a copy.
    void OfferFromAnotherProgram(const QByteArray& utf8) {
        spreadsheet_.start(QStringLiteral("xclip"),
                           {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                            QStringLiteral("clipboard"), QStringLiteral("-i")});
        ASSERT_TRUE(spreadsheet_.waitForStarted(kWaitMs));
        spreadsheet_.write(utf8);
        spreadsheet_.closeWriteChannel();
        const QString expected = QString::fromUtf8(utf8);
        ASSERT_TRUE(WaitFor([&] {
            return !QApplication::clipboard()->ownsClipboard() &&
                   QApplication::clipboard()->text() == expected;
        }));
    }
    QProcess spreadsheet_;
};

// Typed as into a spreadsheet: each Tab stores and moves right, Shift+Tab left, Esc drops
// what was typed; no key reaches the font box.
TEST_F(Spreadsheet, TabShiftTabAndEscWhileTyping) {
    ClickCell(1, 1);
    const QString font = DefaultCell().FontName;
    ASSERT_TRUE(WaitFor([&] { return FontBox(*form)->currentText() == font; }));
    Type(QStringLiteral("Time"));
    ASSERT_TRUE(WaitFor([this] { return EditorOver(1, 1); }));
    Screenshot(QStringLiteral("spreadsheet-editing-frame"));
    Key(QStringLiteral("Tab"));
    Type(QStringLiteral("Mon"));
    Key(QStringLiteral("Tab"));
    ASSERT_TRUE(WaitFor([this] { return Grid(*form)->Col() == 3; }));
    Type(QStringLiteral("Tue"));
    Key(QStringLiteral("shift+Tab"));
    ASSERT_TRUE(WaitFor([this] { return Grid(*form)->Col() == 2; }));
    Type(QStringLiteral("zap"));
    ASSERT_TRUE(
        WaitFor([this] { return CellEditor(*form)->toPlainText() == QStringLiteral("zap"); }));
    Key(QStringLiteral("Escape"));
    ASSERT_TRUE(WaitFor([this] { return !form->Editing(); }));
    EXPECT_TRUE(Grid(*form)->hasFocus());
    EXPECT_EQ(FontBox(*form)->currentText(), font) << "nothing typed reached the font box";
    // Tab in the last column stays there.
    ClickCell(4, 2);
    Type(QStringLiteral("end"));
    ASSERT_TRUE(
        WaitFor([this] { return CellEditor(*form)->toPlainText() == QStringLiteral("end"); }));
    Key(QStringLiteral("Tab"));
    ASSERT_TRUE(WaitFor([this] { return !form->Editing(); }));
    EXPECT_EQ(Grid(*form)->Col(), 4);

    const TTable saved = SaveAndRead(QStringLiteral("typed.tbn"));
    for (int c = 1; c < 5; ++c)
        for (int r = 1; r < 5; ++r) {
            const QString expected = c == 1 && r == 1   ? QStringLiteral("Time")
                                     : c == 2 && r == 1 ? QStringLiteral("Mon")
                                     : c == 3 && r == 1 ? QStringLiteral("Tue")
                                     : c == 4 && r == 2 ? QStringLiteral("end")
                                                        : QString();
            EXPECT_EQ(saved.CellInfo[c][r].Text, expected) << c << ',' << r;
            EXPECT_EQ(saved.CellInfo[c][r].FontName, DefaultCell().FontName) << c << ',' << r;
        }
}

// In the editor Ctrl+A selects its text, on the grid every cell.
TEST_F(Spreadsheet, CtrlAInTheEditorSelectsTheText) {
    ClickCell(2, 2);
    Type(QStringLiteral("abc"));
    ASSERT_TRUE(
        WaitFor([this] { return CellEditor(*form)->toPlainText() == QStringLiteral("abc"); }));
    Key(QStringLiteral("ctrl+a"));
    Type(QStringLiteral("z"));
    Key(QStringLiteral("Return"));
    Type(QStringLiteral("y"));
    Key(QStringLiteral("Tab"));
    ASSERT_TRUE(WaitFor([this] { return Grid(*form)->Col() == 3; }));
    EXPECT_FALSE(form->Editing());
    EXPECT_EQ(form->CurrentTable().CellInfo[2][2].Text, QStringLiteral("z\r\ny"));
    EXPECT_EQ(Grid(*form)->Selection(), (TCellRange{3, 2, 3, 2}));
}

TEST_F(Spreadsheet, HeaderCornerAndCtrlASelectionsTakeFormatsDownToTheFile) {
    ClickCell(3, 3);
    ClickHeader(2, 0);
    ASSERT_TRUE(WaitFor([this] { return Grid(*form)->Selection() == TCellRange{2, 1, 2, 4}; }));
    Screenshot(QStringLiteral("spreadsheet-column-selected"));
    Click(Button(*form, "boldButton"));  // bold
    ASSERT_TRUE(WaitFor([this] { return form->CurrentTable().CellInfo[2][4].Bold; }));

    ClickHeader(0, 2);
    ClickHeader(0, 3, true);
    ASSERT_TRUE(WaitFor([this] { return Grid(*form)->Selection() == TCellRange{1, 2, 4, 3}; }));
    Screenshot(QStringLiteral("spreadsheet-rows-selected"));
    Click(Button(*form, "underlineButton"));  // underline
    ASSERT_TRUE(WaitFor([this] { return form->CurrentTable().CellInfo[4][3].Underline; }));

    ClickCell(4, 4);
    Key(QStringLiteral("ctrl+a"));
    ASSERT_TRUE(WaitFor([this] { return Grid(*form)->Selection() == TCellRange{1, 1, 4, 4}; }));
    Click(Button(*form, "italicButton"));  // italic
    ASSERT_TRUE(WaitFor([this] { return form->CurrentTable().CellInfo[1][1].Italic; }));

    ClickCell(1, 1);
    ClickHeader(0, 0);
    ASSERT_TRUE(WaitFor([this] { return Grid(*form)->Selection() == TCellRange{1, 1, 4, 4}; }));
    Click(Button(*form, "alignRightButton"));  // right
    ASSERT_TRUE(WaitFor([this] { return form->CurrentTable().CellInfo[4][4].WFormat == 2; }));

    const TTable saved = SaveAndRead(QStringLiteral("formats.tbn"));
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 5; ++r) {
            const TCellInfo& cell = saved.CellInfo[c][r];
            const bool data = c > 0 && r > 0;
            EXPECT_EQ(cell.Bold, c == 2 && r > 0) << c << ',' << r;
            EXPECT_EQ(cell.Underline, c > 0 && (r == 2 || r == 3)) << c << ',' << r;
            EXPECT_EQ(cell.Italic, data) << c << ',' << r;
            EXPECT_EQ(cell.WFormat, data ? 2 : 0) << c << ',' << r;
        }
}

// The second click on the current cell selects it; the paste then fills cells, not the
// editor.
TEST_F(Spreadsheet, AClickOnTheCurrentCellThenAPasteOfABlock) {
    OfferFromAnotherProgram("a\tb\r\nc\td\r\n");
    ClickCell(2, 2);
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    ClickCell(2, 2);
    EXPECT_FALSE(form->Editing());
    Key(QStringLiteral("ctrl+v"));
    ASSERT_TRUE(WaitFor(
        [this] { return form->CurrentTable().CellInfo[3][3].Text == QStringLiteral("d"); }));
    EXPECT_EQ(Grid(*form)->Selection(), (TCellRange{2, 2, 3, 3}));
    // Shift+Ctrl+End then selects cells, not text.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    ClickCell(2, 2);
    Key(QStringLiteral("shift+ctrl+End"));
    ASSERT_TRUE(WaitFor([this] { return Grid(*form)->Selection() == TCellRange{2, 2, 4, 4}; }));
    EXPECT_FALSE(form->Editing());

    const TTable saved = SaveAndRead(QStringLiteral("pasted.tbn"));
    EXPECT_EQ(saved.CellInfo[2][2].Text, QStringLiteral("a"));
    EXPECT_EQ(saved.CellInfo[3][2].Text, QStringLiteral("b"));
    EXPECT_EQ(saved.CellInfo[2][3].Text, QStringLiteral("c"));
    EXPECT_EQ(saved.CellInfo[3][3].Text, QStringLiteral("d"));
    EXPECT_EQ(saved.Grid.ColCount(), 5);
    EXPECT_EQ(saved.Grid.RowCount(), 5);
}

// A double click opens the editor on the cell's text; the editor shows its own frame.
TEST_F(Spreadsheet, ADoubleClickOpensTheEditor) {
    EditCells(*form, [&](TCellInfoArray& cells) { cells[3][2].Text = QStringLiteral("old"); });
    ClickCell(3, 2);
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    Xdo(MoveTo(Grid(*form)->viewport(), Grid(*form)->CellRect(3, 2).center()) +
        QStringList{QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                    QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
    ASSERT_TRUE(WaitFor([this] { return EditorOver(3, 2) && CellEditor(*form)->hasFocus(); }));
    Type(QStringLiteral("!"));
    Key(QStringLiteral("Tab"));
    ASSERT_TRUE(WaitFor(
        [this] { return form->CurrentTable().CellInfo[3][2].Text == QStringLiteral("old!"); }));
}

}  // namespace
