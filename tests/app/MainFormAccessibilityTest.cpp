// What a screen reader finds in the main window: every control named as its caption or tool
// tip says, and the grid as a table of the document's cells.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <ostream>

#include "tests/support/DocumentCells.h"
#include "tests/support/MainWindowFixture.h"

namespace {

struct NameCase {
    const char* objectName;
    const char* name;  // what the reader says
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.objectName; }

class MainWindowNames : public MainWindowTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(MainWindowNames, EachControlSaysItsCaption) {
    auto* control = form->findChild<QWidget*>(QLatin1StringView(GetParam().objectName));
    ASSERT_NE(control, nullptr);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->text(QAccessible::Name), QString::fromUtf8(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(
    Controls, MainWindowNames,
    ::testing::Values(NameCase{"grid", "表"}, NameCase{"titleField", "タイトル"},
                      NameCase{"cellEditor", "セル"}, NameCase{"outputButton", "出力"},
                      NameCase{"backColorSwatch", "背景色"}, NameCase{"textColorSwatch", "文字色"},
                      NameCase{"fontBox", "フォント"}, NameCase{"sizeBox", "フォント サイズ"},
                      NameCase{"boldButton", "太字"}, NameCase{"italicButton", "斜体"},
                      NameCase{"underlineButton", "下線"}, NameCase{"alignLeftButton", "左揃え"},
                      NameCase{"alignCenterButton", "中央揃え"},
                      NameCase{"alignRightButton", "右揃え"},
                      NameCase{"addColumnButton", "列の追加"},
                      NameCase{"deleteColumnButton", "列の削除"},
                      NameCase{"addRowButton", "行の追加"},
                      NameCase{"deleteRowButton", "行の削除"}),
    [](const ::testing::TestParamInfo<NameCase>& info) {
        return std::string(info.param.objectName);
    });

using MainWindowAccessibility = MainWindowTest;

// Buttons, lists, fields and boxes, the edit fields inside the lists and the tool bars' own
// buttons among them: none is read out as a bare role.
TEST_F(MainWindowAccessibility, NoControlIsLeftWithoutAName) {
    int controls = 0;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QComboBox*>(w) &&
            !qobject_cast<QLineEdit*>(w) && !qobject_cast<QAbstractSpinBox*>(w))
            continue;
        ++controls;
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name).isEmpty())
            << w->metaObject()->className() << ' ' << w->objectName().toStdString();
    }
    // 10 tool buttons, the tool bars' and the menu bar's extensions, 2 lists and the size list's field, the title,
    // the output button.
    EXPECT_GE(controls, 18);
}

// The font and size lists say their names; the face and size of the current cell they show
// are their values, and follow the current cell.
TEST_F(MainWindowAccessibility, TheFontListsShowTheCurrentCellsLookAsTheirValues) {
    auto* fontBox = form->findChild<QComboBox*>(QStringLiteral("fontBox"));
    auto* sizeBox = form->findChild<QComboBox*>(QStringLiteral("sizeBox"));
    ASSERT_NE(fontBox, nullptr);
    ASSERT_NE(sizeBox, nullptr);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(fontBox);
    QAccessibleInterface* size = QAccessible::queryAccessibleInterface(sizeBox);
    EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("ＭＳ Ｐゴシック"));
    EXPECT_EQ(size->text(QAccessible::Value), QStringLiteral("9"));
    ASSERT_NE(face->textInterface(), nullptr);
    EXPECT_EQ(face->textInterface()->text(0, -1), QStringLiteral("ＭＳ Ｐゴシック"));
    ASSERT_EQ(size->childCount(), 2);
    EXPECT_EQ(size->child(1)->text(QAccessible::Name), QStringLiteral("フォント サイズ"));
    EXPECT_EQ(size->child(1)->text(QAccessible::Value), QStringLiteral("9"));
    HandOverTable(*form, [](TTable& table) { table.CellInfo[2][2].FontSize = 14; });
    ClickCell(2, 2);
    EXPECT_EQ(size->text(QAccessible::Value), QStringLiteral("14"));
    EXPECT_EQ(size->text(QAccessible::Name), QStringLiteral("フォント サイズ"));
}

TEST_F(MainWindowAccessibility, TheGridReadsTheDocumentsCells) {
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(Grid(*form));
    ASSERT_EQ(table->role(), QAccessible::Table);
    QAccessibleTableInterface* cells = table->tableInterface();
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->rowCount(), Grid(*form)->RowCount() - 1);
    EXPECT_EQ(cells->columnCount(), Grid(*form)->ColCount() - 1);
    ClickCell(2, 3);
    TypeIntoEditor(QStringLiteral("Tokyo"));
    ClickCell(1, 1);  // stores the text
    ASSERT_EQ(form->CurrentTable().CellInfo[2][3].Text, QStringLiteral("Tokyo"));
    EXPECT_EQ(cells->cellAt(2, 1)->text(QAccessible::Name), QStringLiteral("Tokyo"));
    EXPECT_EQ(cells->columnDescription(1), QStringLiteral("2"));
    EXPECT_EQ(cells->rowDescription(2), QStringLiteral("3"));
    EXPECT_TRUE(cells->cellAt(0, 0)->text(QAccessible::Name).isEmpty());
}

}  // namespace
