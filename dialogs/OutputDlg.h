// The output dialog: output mode, page order, file format and names, and the runs that
// export the table's pages as files or show them in the preview window.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "model/Table.h"
#include "output/OutputSettings.h"
#include "output/OutputTypes.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QSettings;
class QSpinBox;
class QGroupBox;
class QPushButton;
class QFrame;
class TDialogs;
class TPreviewForm;
class TProgressForm;
struct TExportFaultPoints;

class TOutputForm : public QDialog {
    Q_OBJECT
  public:
    explicit TOutputForm(QWidget* parent = nullptr);
    ~TOutputForm() override;

    // What a run reads and where it reports: the main window's table, its dialogs and the
    // preview window. Set once by the program (or a test).
    std::function<const TTable&()> TableSource;
    std::function<TDialogs&()> DialogsSource;
    TPreviewForm* Preview = nullptr;
    // Told after an export run has written all its pages: how many, and the folder.
    std::function<void(std::int64_t pages, const QString& directory)> Exported;

    // Where the dialog's choices and the last folder are remembered from one start of the
    // program to the next; the choices stored there are shown at once. Without it nothing
    // is remembered.
    void UseSettings(std::unique_ptr<QSettings> settings);

    // Failure points the export runs pass on (see TExportFaultPoints); tests set them, the
    // program never does.
    void SetFaultPoints(std::unique_ptr<TExportFaultPoints> faults);

    TOutputMode Mode() const;
    TPageOrder Order() const;
    TFileChoices FileChoices() const;
    // Every choice of the dialog, as it is remembered.
    TOutputChoices Choices() const;
    void SetChoices(const TOutputChoices& choices);
    // The page group's choices as a run takes them, and the same put back into the controls.
    TPageLayout Layout() const;
    void SetLayout(const TPageLayout& layout);

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    // The page group's size list: its entry for a listed size changes the size boxes.
    void PageSizeChosen();
    // Also enables the page group's choices that the chosen mode uses.
    void ModeChosen();
    // The one-document format has no page numbers to pad.
    void FormatChosen();
    // Both run buttons: the tag picks the target (0 files, 1 preview).
    void StartOrPreview(int tag);
    // After a complete export: remembers the folder, tells the main window, and offers to
    // remove the pages an earlier run left beyond this run's last page, naming the first
    // ten of them; the question's default keeps them.
    void ExportDone(const QString& directory, std::int64_t pages, const QStringList& stale);

    QGroupBox* modeGroup_;  // "出力形式": the output mode
    QButtonGroup* modeButtons_;
    QGroupBox* orderGroup_;  // the page order of the split modes
    QButtonGroup* orderButtons_;
    QPushButton* startButton_;    // start, tag 0
    QPushButton* previewButton_;  // preview, tag 1
    QPushButton* cancelButton_;
    QFrame* sampleGrid_;  // the sample pages a…i that show the two orders
    // The page group: the page size (a listed screen or a size of one's own), the heading
    // rows and columns repeated on every split page, and the proportional shrink.
    QGroupBox* pageGroup_;
    QComboBox* pageSizeBox_;  // the listed screens, then "指定サイズ" (a size of one's own)
    QSpinBox* pageWidthBox_;
    QSpinBox* pageHeightBox_;
    QSpinBox* repeatRowsBox_;
    QSpinBox* repeatColsBox_;
    QCheckBox* keepAspectBox_;
    QGroupBox* fileGroup_;      // file format and names
    QComboBox* formatBox_;      // JPEG, PNG, PDF: the TPageFormat values
    QCheckBox* padNumbersBox_;  // page numbers padded to the same width
    // Shown over the dialog while an export run lasts longer than about half a second.
    TProgressForm* progressWindow_;

    bool running_ = false;
    std::unique_ptr<QSettings> settings_;
    std::unique_ptr<TExportFaultPoints> faults_;
};
