// A list box as assistive technology reads it: its accessible name as the name and the shown
// text as the value, with the list, the edit field and the actions Qt's own interface gives;
// a box without a name reads as Qt reads it. The value changes a reader hears are checked on
// the real display (tests/display/grid_accessibility.py): offscreen, no bridge listens.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <memory>
#include <ostream>

#include "platform/ComboAccessible.h"

namespace {

struct ComboCase {
    const char* label;
    bool editable;
    const char* accessibleName;  // "" for none
    const char* name;            // what the reader says the box is
    const char* value;           // what it says the box shows
    int children;                // the list, and an editable box's field
    bool text;                   // whether the box gives its shown text as text of its own
};

void PrintTo(const ComboCase& c, std::ostream* os) { *os << c.label; }

// A box of three faces, or of sizes with "9" typed into its field.
std::unique_ptr<QComboBox> MakeBox(const ComboCase& c) {
    InstallComboAccessibility();
    auto box = std::make_unique<QComboBox>();
    box->setEditable(c.editable);
    if (c.editable) {
        box->addItems({QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10")});
        box->setEditText(QStringLiteral("9"));
    } else {
        box->addItems({QStringLiteral("IPAGothic"), QStringLiteral("ＭＳ ゴシック"),
                       QStringLiteral("ＭＳ Ｐゴシック")});
        box->setCurrentIndex(2);
    }
    if (*c.accessibleName) box->setAccessibleName(QString::fromUtf8(c.accessibleName));
    box->resize(160, 22);
    return box;
}

class ComboReads : public ::testing::TestWithParam<ComboCase> {};

TEST_P(ComboReads, NameValueChildrenAndText) {
    const ComboCase& c = GetParam();
    const std::unique_ptr<QComboBox> box = MakeBox(c);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box.get());
    ASSERT_NE(dynamic_cast<TComboBoxAccessible*>(iface), nullptr);
    EXPECT_EQ(iface->role(), QAccessible::ComboBox);
    EXPECT_EQ(iface->text(QAccessible::Name), QString::fromUtf8(c.name));
    EXPECT_EQ(iface->text(QAccessible::Value), QString::fromUtf8(c.value));
    EXPECT_EQ(iface->text(QAccessible::Accelerator),
              QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText));
    ASSERT_EQ(iface->childCount(), c.children);
    EXPECT_EQ(iface->child(0)->object(), box->view());
    EXPECT_EQ(iface->indexOfChild(iface->child(0)), 0);
    if (c.editable) {
        EXPECT_EQ(iface->child(1)->object(), box->lineEdit());
        EXPECT_EQ(iface->indexOfChild(iface->child(1)), 1);
        EXPECT_EQ(iface->child(1)->text(QAccessible::Value), QString::fromUtf8(c.value));
    }
    EXPECT_EQ(iface->child(c.children), nullptr);
    QAccessibleTextInterface* text = iface->textInterface();
    ASSERT_EQ(text != nullptr, c.text);
    if (text) {
        EXPECT_EQ(text->characterCount(), QString::fromUtf8(c.value).size());
        EXPECT_EQ(text->text(0, text->characterCount()), QString::fromUtf8(c.value));
        EXPECT_EQ(text->text(3, -1), QString::fromUtf8(c.value).mid(3));
        EXPECT_EQ(text->selectionCount(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, ComboReads,
    ::testing::Values(
        ComboCase{"namedList", false, "フォント", "フォント", "ＭＳ Ｐゴシック", 1, true},
        ComboCase{"namedEditable", true, "フォント サイズ", "フォント サイズ", "9", 2, false},
        // Without a name the box says what it shows, as Qt's own interface does on Linux.
        ComboCase{"unnamedList", false, "", "ＭＳ Ｐゴシック", "ＭＳ Ｐゴシック", 1, false},
        ComboCase{"unnamedEditable", true, "", "9", "9", 2, false}),
    [](const ::testing::TestParamInfo<ComboCase>& info) { return std::string(info.param.label); });

const ComboCase kNamedList{"namedList", false, "フォント", "フォント", "ＭＳ Ｐゴシック", 1, true};

// Qt keeps the interface it makes first, which a reader listening while a box is filled gets
// before the box is named: that one says the name as soon as the box has one.
TEST(ComboAccessible, TheNameFollowsTheAccessibleName) {
    const std::unique_ptr<QComboBox> box = MakeBox(kNamedList);
    box->setAccessibleName(QString());
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box.get());
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("ＭＳ Ｐゴシック"));
    box->setAccessibleName(QStringLiteral("書体"));
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("書体"));
    EXPECT_NE(iface->textInterface(), nullptr);
    box->setAccessibleName(QString());
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("ＭＳ Ｐゴシック"));
    EXPECT_EQ(iface->textInterface(), nullptr);
}

// Where the text is drawn and which character stands at a point agree.
TEST(ComboAccessible, CharacterPlacesAndPointsAgree) {
    const std::unique_ptr<QComboBox> box = MakeBox(kNamedList);
    box->show();
    QAccessibleTextInterface* text =
        QAccessible::queryAccessibleInterface(box.get())->textInterface();
    ASSERT_NE(text, nullptr);
    const QRect second = text->characterRect(1);
    ASSERT_FALSE(second.isEmpty());
    EXPECT_TRUE(QRect(box->mapToGlobal(QPoint(0, 0)), box->size()).contains(second));
    EXPECT_LT(text->characterRect(0).left(), second.left());
    EXPECT_EQ(text->offsetAtPoint(second.center()), 1);
    EXPECT_TRUE(text->characterRect(text->characterCount()).isNull());
    EXPECT_EQ(text->offsetAtPoint(box->mapToGlobal(QPoint(-5, -5))), -1);
}

TEST(ComboAccessible, TheListOpensAndClosesByItsAction) {
    const std::unique_ptr<QComboBox> box = MakeBox(kNamedList);
    box->show();
    QAccessibleActionInterface* actions =
        QAccessible::queryAccessibleInterface(box.get())->actionInterface();
    ASSERT_NE(actions, nullptr);
    const QStringList names = actions->actionNames();
    EXPECT_TRUE(names.contains(QAccessibleActionInterface::showMenuAction()));
    EXPECT_TRUE(names.contains(QAccessibleActionInterface::pressAction()));
    EXPECT_TRUE(names.contains(QAccessibleActionInterface::setFocusAction()));
    EXPECT_FALSE(actions->localizedActionDescription(QAccessibleActionInterface::showMenuAction())
                     .isEmpty());
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_TRUE(box->view()->isVisible());
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(box->view()->isVisible());
}

}  // namespace
