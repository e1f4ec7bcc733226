// The output dialog: output mode, page order, and the runs that export or preview pages.
#pragma once

#include <QDialog>

class TOutputForm : public QDialog {
    Q_OBJECT
public:
    explicit TOutputForm(QWidget* parent = nullptr);
};
