// The program's windows as it creates them, with scripted dialog answers, shown offscreen.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include "app/FormFactory.h"
#include "app/MainForm.h"
#include "dialogs/IntInputDlg.h"
#include "dialogs/OutputDlg.h"
#include "dialogs/PreviewDlg.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/WindowParts.h"

class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override { OpenForms(); }
    // The main window and its dialogs made over `settings` (none: the defaults), with
    // scripted dialog answers, shown and active.
    void OpenForms(std::unique_ptr<QSettings> settings = nullptr) {
        form = CreateForms(std::move(settings));
        outputForm = form->OutputForm;
        intInputForm = form->IntInputForm;
        previewForm = form->PreviewForm;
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
        form.reset();
        EXPECT_TRUE(outputForm.isNull() && intInputForm.isNull() && previewForm.isNull())
            << "the dialogs go with the main window";
    }
    static void Settle() {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    // Clicks a grid cell as the user would.
    void ClickCell(int col, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QRect r = Grid(*form)->CellRect(col, row);
        ASSERT_FALSE(r.isEmpty()) << col << ',' << row;
        QTest::mouseClick(Grid(*form)->viewport(), Qt::LeftButton, modifiers, r.center());
        Settle();
    }
    // Opens the editor on the current cell's text (F2 on the grid) with the caret at the
    // start, unless it is open, and types.
    void TypeIntoEditor(const QString& text) {
        if (!form->Editing()) {
            Grid(*form)->setFocus();
            QTest::keyClick(Grid(*form), Qt::Key_F2);
            CellEditor(*form)->moveCursor(QTextCursor::Start);
        }
        CellEditor(*form)->setFocus();
        Settle();
        QTest::keyClicks(CellEditor(*form), text);
        Settle();
    }
    // The grid repainted now, into an image.
    QImage GridImage() {
        Grid(*form)->viewport()->repaint();
        return Grid(*form)->viewport()->grab().toImage();
    }

    std::unique_ptr<TMainForm> form;
    // The dialogs belong to the main window.
    QPointer<TOutputForm> outputForm;
    QPointer<TIntInputForm> intInputForm;
    QPointer<TPreviewForm> previewForm;
    TScriptedDialogs* dialogs = nullptr;
};
