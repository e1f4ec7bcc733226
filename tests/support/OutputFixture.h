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

#include "output/OutputDlg.h"
#include "output/PreviewDlg.h"
#include "tests/support/DocumentCells.h"
#include "tests/support/MainWindowFixture.h"

class OutputWindowTest : public MainWindowTest {
  protected:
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
        outputForm->OrderButtons->button(order)->click();
        outputForm->ModeButtons->button(mode)->click();
    }
    // Every page the preview window shows, stepping its slider from the top to the bottom.
    std::vector<QImage> PreviewedPages() {
        std::vector<QImage> shown;
        dialogs->ExpectExec([this, &shown](QDialog& dialog) {
            EXPECT_EQ(&dialog, previewForm.get());
            previewForm->show();
            Settle();
            for (int i = 0; i <= previewForm->pageSlider_->maximum(); ++i) {
                previewForm->pageSlider_->setValue(i);
                shown.push_back(previewForm->pageImage_->pixmap().toImage().convertToFormat(
                    QImage::Format_RGB32));
            }
            previewForm->hide();
            return static_cast<int>(QDialog::Accepted);
        });
        outputForm->previewButton_->click();
        return shown;
    }
    QTemporaryDir dir;
};
