/*
 * Sets the dialog's title and fixes its size at 391 × 206.
 */
#include "output/OutputDlg.h"

TOutputForm::TOutputForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("出力ダイアログ"));
    setFixedSize(391, 206);
}
