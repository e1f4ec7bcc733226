#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "dialogs/IntInputDlg.h"

namespace {

TEST(IntInputForm, LayoutAndStart) {
    TIntInputForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("値を入力して下さい"));
    EXPECT_EQ(form.size(), QSize(241, 86));
    EXPECT_EQ(form.SpinEdit1->geometry(), QRect(16, 16, 121, 21));
    EXPECT_EQ(form.BitBtn1->text(), QStringLiteral("O K"));
    EXPECT_EQ(form.BitBtn2->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(form.SpinEdit1->Value(), 1);
    EXPECT_FALSE(form.BitBtn1->isDefault());
    EXPECT_FALSE(form.BitBtn1->autoDefault());
}

TEST(IntInputForm, NeitherEnterNorEscCloses) {
    TIntInputForm form;
    form.show();
    QTest::keyClick(&form, Qt::Key_Escape);
    QTest::keyClick(form.SpinEdit1, Qt::Key_Return);
    EXPECT_TRUE(form.isVisible());
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

TEST(IntInputForm, FieldStepsWithinRangeAndRefusesLetters) {
    TIntInputForm form;
    form.SpinEdit1->SetValue(1000);
    form.SpinEdit1->stepBy(1);
    EXPECT_EQ(form.SpinEdit1->Value(), 1000);
    form.SpinEdit1->SetValue(1);
    form.SpinEdit1->stepBy(-1);
    EXPECT_EQ(form.SpinEdit1->Value(), 1);
    form.SpinEdit1->stepBy(5);
    EXPECT_EQ(form.SpinEdit1->Value(), 6);
    QString text = QStringLiteral("12a");
    int pos = 0;
    EXPECT_EQ(form.SpinEdit1->validate(text, pos), QValidator::Invalid);
    text = QStringLiteral("-1.5");
    EXPECT_EQ(form.SpinEdit1->validate(text, pos), QValidator::Acceptable);
    form.SpinEdit1->Editor()->setText(QStringLiteral("1.5"));
    EXPECT_EQ(form.SpinEdit1->Value(), 1) << "text that is not an integer reads as 1";
}

}  // namespace
