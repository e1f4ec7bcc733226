#include "output/PreviewDlg.h"

TPreviewForm::TPreviewForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("ﾌﾟﾚﾋﾞｭｰ画面"));
    setFixedSize(525, 317);
}
