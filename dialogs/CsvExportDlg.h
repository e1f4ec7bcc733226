// The small dialog of the CSV export: the encoding the file is written in.
#pragma once

#include <QDialog>

#include "files/CsvWriter.h"

class QPushButton;
class QRadioButton;

class TCsvExportForm : public QDialog {
    Q_OBJECT
  public:
    // Opens with `encoding` chosen.
    explicit TCsvExportForm(TCsvOutputEncoding encoding, QWidget* parent = nullptr);

    TCsvOutputEncoding Encoding() const;

  private:
    QRadioButton* utf8Button_;      // UTF-8 behind a byte-order mark, which spreadsheets read
    QRadioButton* shiftJisButton_;  // code page 932, for older programs
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};
