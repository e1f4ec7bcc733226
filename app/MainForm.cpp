#include "app/MainForm.h"

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Tabulon Ver0.7"));
    resize(577, 497);
}
