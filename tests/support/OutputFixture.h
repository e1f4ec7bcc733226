// The main window with a filled table and its output dialog, for the output dialog tests.
#pragma once

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <vector>

#include "dialogs/OutputDlg.h"
#include "dialogs/PreviewDlg.h"
#include "tests/support/DialogParts.h"
#include "tests/support/DocumentCells.h"
#include "tests/support/MainWindowFixture.h"

class OutputWindowTest : public MainWindowTest {
  protected:
    // The output dialog's and the preview window's controls, by their object names.
    template <class T>
    T* OutputPart(const char* name) const {
        return DialogPart<T>(*outputForm, name);
    }
    template <class T>
    T* PreviewPart(const char* name) const {
        return DialogPart<T>(*previewForm, name);
    }
    QPushButton* StartButton() const { return OutputPart<QPushButton>("startButton"); }
    QPushButton* PreviewButton() const { return OutputPart<QPushButton>("previewButton"); }
    QAbstractButton* ModeButton(TOutputMode mode) const {
        return OutputPart<QButtonGroup>("modeButtons")->button(mode);
    }
    QSlider* PageSlider() const { return PreviewPart<QSlider>("pageSlider"); }
    QLabel* PageLabel() const { return PreviewPart<QLabel>("pageLabel"); }
    QLabel* PageImage() const { return PreviewPart<QLabel>("pageImage"); }

    // Adds 6 columns and `addedRows` rows and gives every data cell a text and a colour.
    void FillTable(int addedRows, const QString& title) {
        for (int i = 0; i < 6; ++i) Action(*form, "addColumnAction")->trigger();
        for (int i = 0; i < addedRows; ++i) Action(*form, "addRowAction")->trigger();
        EditCells(*form, [](TCellInfoArray& cells) {
            for (int c = 1; c < cells.ColCount(); ++c)
                for (int r = 1; r < cells.RowCount(); ++r) {
                    cells[c][r].Text = QStringLiteral("%1:%2 表").arg(c).arg(r);
                    cells[c][r].BackColor =
                        static_cast<TColor>(0x102030 * ((c + r) % 5) + 0x808080);
                }
        });
        TitleField(*form)->setText(title);
    }
    void Choose(TOutputMode mode, TPageOrder order) {
        OutputPart<QButtonGroup>("orderButtons")->button(order)->click();
        ModeButton(mode)->click();
    }
    // Every page the preview window shows, stepping its slider from the top to the bottom.
    std::vector<QImage> PreviewedPages() {
        std::vector<QImage> shown;
        dialogs->ExpectExec([this, &shown](QDialog& dialog) {
            EXPECT_EQ(&dialog, previewForm.get());
            previewForm->show();
            Settle();
            for (int i = 0; i <= PageSlider()->maximum(); ++i) {
                PageSlider()->setValue(i);
                shown.push_back(
                    PageImage()->pixmap().toImage().convertToFormat(QImage::Format_RGB32));
            }
            previewForm->hide();
            return static_cast<int>(QDialog::Accepted);
        });
        PreviewButton()->click();
        return shown;
    }
    QTemporaryDir dir;
};
