#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include "dialogs/IntInputDlg.h"

namespace {

TEST(IntInputForm, LayoutAndStart) {
    TIntInputForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("値を入力して下さい"));
    EXPECT_EQ(form.size(), QSize(241, 86));
    EXPECT_EQ(form.valueBox_->geometry(), QRect(16, 16, 121, 21));
    EXPECT_EQ(form.okButton_->text(), QStringLiteral("O K"));
    EXPECT_EQ(form.cancelButton_->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(form.valueBox_->Value(), 1);
    EXPECT_TRUE(form.okButton_->isDefault());
    EXPECT_FALSE(form.cancelButton_->isDefault());
}

TEST(IntInputForm, EscDoesNotCloseButEnterConfirmsTheClampedValue) {
    TIntInputForm form;
    form.show();
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    QTest::mouseClick(form.cancelButton_, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);

    form.show();
    form.valueBox_->setFocus();
    form.valueBox_->Editor()->selectAll();
    QTest::keyClicks(form.valueBox_->Editor(), QStringLiteral("5000"));
    QTest::keyClick(form.valueBox_->Editor(), Qt::Key_Return);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.valueBox_->Value(), 1000);
}

// Driven by keys as the user types, so the field's own input handling is what is tested.
class IntInputField : public ::testing::Test {
  protected:
    void SetUp() override {
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        form.valueBox_->setFocus();
    }
    void Type(const QString& keys) {
        form.valueBox_->Editor()->selectAll();
        QTest::keyClick(form.valueBox_->Editor(), Qt::Key_Backspace);
        QTest::keyClicks(form.valueBox_->Editor(), keys);
    }
    QString Shown() const { return form.valueBox_->Editor()->text(); }
    TIntInputForm form;
};

TEST_F(IntInputField, RefusesLettersAndTakesDigitsSignsAndTheSeparator) {
    Type(QStringLiteral("1a2b"));
    EXPECT_EQ(Shown(), QStringLiteral("12"));
    Type(QStringLiteral("-1.5"));
    EXPECT_EQ(Shown(), QStringLiteral("-1.5"));
    EXPECT_EQ(form.valueBox_->Value(), 1) << "text that is not an integer reads as 1";
    Type(QStringLiteral("+7"));
    EXPECT_EQ(form.valueBox_->Value(), 7);
}

TEST_F(IntInputField, ArrowKeysStepByOneWithinTheRange) {
    Type(QStringLiteral("999"));
    QTest::keyClick(form.valueBox_, Qt::Key_Up);
    EXPECT_EQ(Shown(), QStringLiteral("1000"));
    QTest::keyClick(form.valueBox_, Qt::Key_Up);
    EXPECT_EQ(Shown(), QStringLiteral("1000"));
    Type(QStringLiteral("2"));
    QTest::keyClick(form.valueBox_, Qt::Key_Down);
    QTest::keyClick(form.valueBox_, Qt::Key_Down);
    EXPECT_EQ(Shown(), QStringLiteral("1"));
}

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
    QTest::mouseClick(form.okButton_, Qt::LeftButton);
    EXPECT_EQ(atAccept, QString::fromUtf16(GetParam().shown));
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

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
    EXPECT_LE((form.frameGeometry().center() - screenCentre).manhattanLength(), 8)
        << form.frameGeometry().center().x() << ',' << form.frameGeometry().center().y();
    form.hide();
    owner.move(300, 300);
    form.show();
    EXPECT_LE((form.frameGeometry().center() - screenCentre).manhattanLength(), 8)
        << "not over the owner, which now stands elsewhere";
}

}  // namespace
