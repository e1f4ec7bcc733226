#include "output/PagePlan.h"

#include <algorithm>

#include "output/TableRenderer.h"
#include "platform/Errors.h"

TPagePlan::TPagePlan(const TTable& table, TOutputMode mode, TPageOrder order)
    : mode_(mode), order_(order), geometry_(table.Grid) {
    switch (mode) {
        case omFrameFirst:
        case omSizeFirst:
            SplitBreaks(table, mode, colBreaks_, rowBreaks_);
            if (order == pgAcrossFirst || order == pgDownFirst)
                count_ = static_cast<std::int64_t>(colBreaks_.size()) *
                         static_cast<std::int64_t>(rowBreaks_.size());
            return;
        case omShrink:
            CheckShrinkSize(geometry_.Width(), geometry_.Height());
            count_ = 1;
            return;
        case omAsIs:
            CheckTableImageSize(geometry_.Width(), geometry_.Height());
            count_ = 1;
            return;
    }
}

QSize TPagePlan::PageSize(std::int64_t) const {
    if (mode_ == omAsIs)
        return {static_cast<int>(geometry_.Width()), static_cast<int>(geometry_.Height())};
    return {kPageWidth, kPageHeight};
}

PageWindow TPagePlan::WindowOf(std::int64_t index) const {
    const auto Q = static_cast<std::int64_t>(colBreaks_.size());
    const auto P = static_cast<std::int64_t>(rowBreaks_.size());
    const std::int64_t j = order_ == pgAcrossFirst ? index % Q : index / P;
    const std::int64_t k = order_ == pgAcrossFirst ? index / Q : index % P;
    PageWindow w{static_cast<int>(j),
                 static_cast<int>(k),
                 colBreaks_[static_cast<size_t>(j)],
                 rowBreaks_[static_cast<size_t>(k)],
                 0,
                 0};
    w.right = j + 1 < Q ? colBreaks_[static_cast<size_t>(j) + 1] : w.left + kPageWidth;
    w.bottom = k + 1 < P ? rowBreaks_[static_cast<size_t>(k) + 1] : w.top + kPageHeight;
    return w;
}

QImage TPagePlan::DrawPage(const TTable& table, std::int64_t index) const {
    QImage page;
    DrawPageInto(table, index, page);
    return page;
}

void TPagePlan::DrawPageInto(const TTable& table, std::int64_t index, QImage& page) const {
    if (index < 0 || index >= count_) {
        page = QImage();
        return;
    }
    switch (mode_) {
        case omFrameFirst:
        case omSizeFirst: {
            if (page.size() != QSize(kPageWidth, kPageHeight) ||
                page.format() != QImage::Format_RGB32)
                page = QImage(kPageWidth, kPageHeight, QImage::Format_RGB32);
            if (page.isNull()) ThrowImageTooLarge(kPageWidth, kPageHeight);
            page.fill(Qt::white);
            const PageWindow w = WindowOf(index);
            // The window is copied at 1:1 from its top-left corner; what lies past the
            // window, the page or the table image stays white.
            const int width =
                static_cast<int>(std::min<std::int64_t>(w.right - w.left, kPageWidth));
            const int height =
                static_cast<int>(std::min<std::int64_t>(w.bottom - w.top, kPageHeight));
            QImage view(page.bits(), width, height, page.bytesPerLine(), QImage::Format_RGB32);
            DrawTableRegion(table, geometry_, view, w.left, w.top);
            const auto Q = static_cast<int>(colBreaks_.size());
            const auto P = static_cast<int>(rowBreaks_.size());
            DrawContinuationMarks(page, w.row < P - 1, w.column < Q - 1);
            return;
        }
        case omShrink:
            page = ShrinkTable(table);
            return;
        case omAsIs:
            page = DrawTableImage(table);
            return;
    }
}
