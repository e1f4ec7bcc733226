/*
 * Drives the integer input dialog through its own widgets and checks its start state, the range 1
 * to 1000 it holds values to, and the ways it opens and closes. The plain tests build a form of
 * their own, while the field fixture shows and activates one and puts the focus in its value box
 * before the keys arrive. The clamp suite reuses that setup with several typed values. The
 * editor's text and Value() are checked separately, because text that is not an integer can stand
 * in the field while Value() gives 1.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include "dialogs/IntInputDlg.h"
#include "tests/support/DialogParts.h"

namespace {

// The dialog's controls, by their object names.
TSpinEdit* ValueBox(const TIntInputForm& form) { return DialogPart<TSpinEdit>(form, "valueBox"); }
QPushButton* OkButton(const TIntInputForm& form) {
    return DialogPart<QPushButton>(form, "okButton");
}
QPushButton* CancelButton(const TIntInputForm& form) {
    return DialogPart<QPushButton>(form, "cancelButton");
}

TEST(IntInputForm, LayoutAndStart) {
    TIntInputForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("値を入力して下さい"));
    EXPECT_EQ(form.size(), QSize(241, 86));
    EXPECT_EQ(ValueBox(form)->geometry(), QRect(16, 16, 121, 21));
    EXPECT_EQ(OkButton(form)->text(), QStringLiteral("O K"));
    EXPECT_EQ(CancelButton(form)->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(form.Value(), 1);
    EXPECT_TRUE(OkButton(form)->isDefault());
    EXPECT_FALSE(CancelButton(form)->isDefault());
}

TEST(IntInputForm, EscDoesNotCloseButEnterConfirmsTheClampedValue) {
    TIntInputForm form;
    form.show();
    // A plain QDialog rejects itself on Esc, so this check holds the form to behaviour that
    // differs from Qt's default.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    QTest::mouseClick(CancelButton(form), Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);

    form.show();
    ValueBox(form)->setFocus();
    // With the old text selected, the typed digits replace the starting 1 instead of joining it.
    // 5000 lies above the range, so Enter has to yield 1000.
    ValueBox(form)->Editor()->selectAll();
    QTest::keyClicks(ValueBox(form)->Editor(), QStringLiteral("5000"));
    QTest::keyClick(ValueBox(form)->Editor(), Qt::Key_Return);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.Value(), 1000);
}

// Driven by keys as the user types, so the field's own input handling is what is tested.
class IntInputField : public ::testing::Test {
  protected:
    void SetUp() override {
        form.show();
        form.activateWindow();
        // Keyboard focus needs an active window. A failed assertion here also keeps the test body
        // from running without focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        ValueBox(form)->setFocus();
    }
    // Clears the field before typing, so the old text is gone even if every new key is refused.
    // The keys go in one by one, and a refused one drops out alone: "1a2b" leaves "12".
    void Type(const QString& keys) {
        ValueBox(form)->Editor()->selectAll();
        QTest::keyClick(ValueBox(form)->Editor(), Qt::Key_Backspace);
        QTest::keyClicks(ValueBox(form)->Editor(), keys);
    }
    QString Shown() const { return ValueBox(form)->Editor()->text(); }
    TIntInputForm form;
};

TEST_F(IntInputField, RefusesLettersAndTakesDigitsSignsAndTheSeparator) {
    Type(QStringLiteral("1a2b"));
    EXPECT_EQ(Shown(), QStringLiteral("12"));
    Type(QStringLiteral("-1.5"));
    EXPECT_EQ(Shown(), QStringLiteral("-1.5"));
    EXPECT_EQ(form.Value(), 1) << "text that is not an integer reads as 1";
    Type(QStringLiteral("+7"));
    EXPECT_EQ(form.Value(), 7);
}

TEST_F(IntInputField, ArrowKeysStepByOneWithinTheRange) {
    Type(QStringLiteral("999"));
    // The arrow keys go to the spin box itself, not to its editor. The first Up takes 999 to 1000
    // and the second must change nothing.
    QTest::keyClick(ValueBox(form), Qt::Key_Up);
    EXPECT_EQ(Shown(), QStringLiteral("1000"));
    QTest::keyClick(ValueBox(form), Qt::Key_Up);
    EXPECT_EQ(Shown(), QStringLiteral("1000"));
    Type(QStringLiteral("2"));
    QTest::keyClick(ValueBox(form), Qt::Key_Down);
    QTest::keyClick(ValueBox(form), Qt::Key_Down);
    EXPECT_EQ(Shown(), QStringLiteral("1"));
}

// The text typed and the text expected at OK. Both must end in a null, since fromUtf16 is called
// without a length.
struct ClampCase {
    const char16_t* typed;
    const char16_t* shown;
};

class IntInputClamp : public IntInputField, public ::testing::WithParamInterface<ClampCase> {};

// Clicking "O K" takes the focus from the field, which puts the value into the range first.
TEST_P(IntInputClamp, ClickingOkBringsTheValueIntoTheRange) {
    Type(QString::fromUtf16(GetParam().typed));
    QString atAccept;  // what the command reads once the dialog closed with OK
    QObject::connect(&form, &QDialog::accepted, [&] { atAccept = Shown(); });
    QTest::mouseClick(OkButton(form), Qt::LeftButton);
    EXPECT_EQ(atAccept, QString::fromUtf16(GetParam().shown));
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

// The cases lie below, above and inside the range; 250 shows that a valid value is left as typed.
INSTANTIATE_TEST_SUITE_P(Cases, IntInputClamp,
                         ::testing::Values(ClampCase{u"0", u"1"}, ClampCase{u"5000", u"1000"},
                                           ClampCase{u"-3", u"1"}, ClampCase{u"250", u"250"}));

TEST(IntInputForm, OpensCentredOnTheScreenNotOverItsOwner) {
    QWidget owner;
    owner.setGeometry(10, 10, 200, 150);
    owner.show();
    TIntInputForm form(&owner);
    form.show();
    QApplication::processEvents();
    const QPoint screenCentre = form.screen()->availableGeometry().center();
    // manhattanLength adds the horizontal and vertical offsets, so 8 pixels is the limit for both
    // together.
    EXPECT_LE((form.frameGeometry().center() - screenCentre).manhattanLength(), 8)
        << form.frameGeometry().center().x() << ',' << form.frameGeometry().center().y();
    // Hiding the form first makes the next show place it again, now with its owner elsewhere.
    form.hide();
    owner.move(300, 300);
    form.show();
    EXPECT_LE((form.frameGeometry().center() - screenCentre).manhattanLength(), 8)
        << "not over the owner, which now stands elsewhere";
}

}  // namespace
