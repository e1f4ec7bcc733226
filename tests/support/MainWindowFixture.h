// A main window with its three dialogs and scripted dialog answers, shown offscreen.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "app/Forms.h"
#include "app/MainForm.h"
#include "dialogs/IntInputDlg.h"
#include "output/OutputDlg.h"
#include "output/PreviewDlg.h"
#include "platform/Fonts.h"
#include "tests/support/ScriptedDialogs.h"

class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterFontSubstitutes();
        form = std::make_unique<TMainForm>();
        outputForm = std::make_unique<TOutputForm>(form.get());
        intInputForm = std::make_unique<TIntInputForm>(form.get());
        previewForm = std::make_unique<TPreviewForm>(form.get());
        outputForm->TableSource = [this] { return form->CurrentTable(); };
        outputForm->DialogsSource = [this]() -> TDialogs& { return form->Dialogs(); };
        outputForm->Preview = previewForm.get();
        OutputForm = outputForm.get();
        IntInputForm = intInputForm.get();
        PreviewForm = previewForm.get();
        auto scripted = std::make_unique<TScriptedDialogs>();
        dialogs = scripted.get();
        form->SetDialogs(std::move(scripted));
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        Settle();
    }
    void TearDown() override {
        form->SetDialogs(nullptr);  // checks that every expected dialog appeared
        previewForm.reset();
        intInputForm.reset();
        outputForm.reset();
        form.reset();
        OutputForm = nullptr;
        IntInputForm = nullptr;
        PreviewForm = nullptr;
    }
    static void Settle() {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    // Clicks a grid cell as the user would.
    void ClickCell(int col, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QRect r = form->StringGrid1->CellRect(col, row);
        ASSERT_FALSE(r.isEmpty()) << col << ',' << row;
        QTest::mouseClick(form->StringGrid1->viewport(), Qt::LeftButton, modifiers, r.center());
        Settle();
    }
    // Clicks into the editor and types.
    void TypeIntoEditor(const QString& text) {
        QTest::mouseClick(form->Memo1->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
        form->Memo1->setFocus();
        Settle();
        QTest::keyClicks(form->Memo1, text);
        Settle();
    }
    // The grid repainted now, into an image.
    QImage GridImage() {
        form->StringGrid1->viewport()->repaint();
        return form->StringGrid1->viewport()->grab().toImage();
    }

    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TOutputForm> outputForm;
    std::unique_ptr<TIntInputForm> intInputForm;
    std::unique_ptr<TPreviewForm> previewForm;
    TScriptedDialogs* dialogs = nullptr;
};
