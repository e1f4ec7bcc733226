// The output dialog: output mode, page order, and the runs that export the table's pages
// as JPEG files or show them in the preview window.
#pragma once

#include <QDialog>
#include <functional>

#include "model/Table.h"
#include "output/OutputTypes.h"

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QFrame;
class TDialogs;
class TPreviewForm;
class TProgressForm;

class TOutputForm : public QDialog {
    Q_OBJECT
  public:
    explicit TOutputForm(QWidget* parent = nullptr);

    // What a run reads and where it reports: the main window's table, its dialogs and the
    // preview window. Set once by the program (or a test).
    std::function<const TTable&()> TableSource;
    std::function<TDialogs&()> DialogsSource;
    TPreviewForm* Preview = nullptr;

    QGroupBox* RadioGroup2;  // output format
    QGroupBox* RadioGroup1;  // page order
    QButtonGroup* ModeButtons;
    QButtonGroup* OrderButtons;
    QPushButton* BitBtn1;  // start, tag 0
    QPushButton* BitBtn3;  // preview, tag 1
    QPushButton* BitBtn2;  // cancel
    QFrame* Panel1;        // the sample page grid
    // Shown over the dialog while an export run lasts longer than about half a second.
    TProgressForm* Progress;

    TOutputMode Mode() const;
    TPageOrder Order() const;

    void RadioGroup2Click();
    // Both run buttons: the tag picks the target (0 files, 1 preview).
    void BitBtn1Click(int tag);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    bool running_ = false;
};
