// The preview window: the pages of a preview run, one at a time, with a page slider.
#pragma once

#include <QDialog>

class TPreviewForm : public QDialog {
    Q_OBJECT
public:
    explicit TPreviewForm(QWidget* parent = nullptr);
};
