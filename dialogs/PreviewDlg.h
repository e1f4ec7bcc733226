// The preview window: the pages of a preview run, one at a time, with a page slider.
// It keeps the run's page windows and draws only the page it shows, so its memory does
// not grow with the number of pages.
#pragma once

#include <QDialog>
#include <QImage>
#include <cstdint>
#include <optional>

#include "model/Table.h"
#include "output/PagePlan.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class QFrame;
class TDialogs;

class TPreviewForm : public QDialog {
    Q_OBJECT
  public:
    explicit TPreviewForm(QWidget* parent = nullptr);

    // Takes the pages of a run and draws its first page, so that a page that cannot be
    // drawn fails here, before the window opens. `table` must stay unchanged until EndRun;
    // a later page that cannot be drawn is reported through `dialogs`.
    void BeginRun(const TTable& table, TPagePlan plan, TDialogs& dialogs);
    // Lets go of the run's table once the window has closed; the shown page stays.
    void EndRun();
    std::int64_t PageCount() const;
    // The page the window shows, or -1.
    std::int64_t ShownPage() const { return shown_; }
    // The preview image's size in page pixels: the run's page size (480 × 272 by default),
    // or the table's own size in the as-is mode. A page larger than the black area scrolls.
    // Each page pixel is shown as a square of whole device pixels without smoothing: 2 × 2
    // at ratio 2, 1 × 1 at ratio 1.5 (the picture is then smaller than the black area).
    QSize ImageSize() const { return imageSize_; }

  protected:
    void showEvent(QShowEvent* event) override;
    // Page Up / Page Down, the arrows, Home / End and the wheel turn the pages.
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // The wheel over the page turns pages when there are several; one page (as is) scrolls.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Opens on the first page, the slider at the top and hidden for a single page.
    void ShowFirstPage();
    // The slider moved: the label follows and the page is drawn.
    void PageChosen();
    void ShowPage(std::int64_t index);
    // Page Up / Page Down, the arrows, Home / End: true when `key` turned the page.
    bool TurnPageByKey(int key);
    void SetPageLabel();
    // Sizes the page picture for the image size at the window's device pixel ratio.
    void FitPageImage();

    // The page list: the page windows of the last preview run, each page drawn from the
    // table when it is shown. Replaced at the start of every preview run.
    std::optional<TPagePlan> plan_;
    QSize imageSize_{480, 272};

    QScrollArea* pageScroll_;  // the black area the page image lies on
    QLabel* pageImage_;
    QFrame* sideBar_;
    QLabel* pageLabel_;  // "3/12": the page shown of the pages in all
    QSlider* pageSlider_;
    QFrame* buttonBar_;
    QPushButton* closeButton_;

    const TTable* table_ = nullptr;
    TDialogs* dialogs_ = nullptr;
    std::int64_t shown_ = -1;
};
