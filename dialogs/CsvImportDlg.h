// The dialog of the standard CSV import: the file's first records as they will become
// cells, with the encoding and the separator to read it by.
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>

#include "files/CsvReader.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

class TCsvImportForm : public QDialog {
    Q_OBJECT
  public:
    // `bytes` are the whole file; `shownName` names it in messages (its full path).
    TCsvImportForm(QByteArray bytes, QString shownName, QWidget* parent = nullptr);

    // How many records the preview shows at most, how many fields of each and how many
    // characters of each field: a file of any shape is previewed at once.
    static constexpr int kPreviewRecords = 20;
    static constexpr int kPreviewFields = 200;
    static constexpr int kPreviewLength = 1000;

    // The choices as the reader takes them.
    TCsvReadOptions Options() const;

  private:
    // Reads the file again by the current choices: the preview and the message follow, and
    // OK is enabled only when the whole file is readable by them.
    void UpdatePreview();

    QComboBox* encodingBox_;      // 自動 / UTF-8 / Shift_JIS / UTF-16
    QComboBox* separatorBox_;     // 自動 / カンマ / セミコロン / タブ
    QTableWidget* previewTable_;  // the first records, read-only
    QLabel* messageLabel_;  // what the automatic choices found, or why the file cannot be read
    QPushButton* okButton_;
    QPushButton* cancelButton_;

    QByteArray bytes_;
    QString shownName_;
};
