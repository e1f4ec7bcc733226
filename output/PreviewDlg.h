// The preview window: the pages of a preview run, one at a time, with a page slider.
#pragma once

#include <QDialog>
#include <QImage>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class QFrame;

class TPreviewForm : public QDialog {
    Q_OBJECT
  public:
    explicit TPreviewForm(QWidget* parent = nullptr);

    // The page list: emptied and set to 480 × 272 at the start of every preview run; an
    // as-is run leaves one image of the table's own size.
    std::vector<QImage> ImageList1;
    QSize ImageSize{480, 272};

    QScrollArea* ScrollBox1;
    QLabel* Image1;
    QFrame* Panel1;
    QLabel* Panel3;  // page label
    QSlider* TrackBar1;
    QFrame* Panel2;
    QPushButton* BitBtn1;  // close

    void BeginRun();
    void EndRun();

    void FormShow();
    void TrackBar1Change();
    void BitBtn1Click();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void ShowPage(int index);
};
