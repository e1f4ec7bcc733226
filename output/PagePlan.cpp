/*
 * Divides a table into pages once, from the grid's sizes, and then draws any single page on
 * request. The constructor checks the sizes and, in the split modes, finds where each page column
 * and row begins. To draw a split page, DrawPage gets its window from WindowOf and copies up to
 * four regions of the table image onto a white page; the other modes get their one page from
 * ShrinkTable or DrawTableImage. Drawing leaves the plan unchanged and writes only to the caller's
 * image and cache, so threads sharing a plan each need their own.
 */
#include "output/PagePlan.h"

#include <algorithm>

#include "output/TableRenderer.h"
#include "platform/Errors.h"

TPagePlan::TPagePlan(const TTable& table, TOutputMode mode, TPageOrder order,
                     const TPageLayout& layout)
    : mode_(mode), order_(order), layout_(layout), geometry_(table.Grid) {
    CheckPageLayout(layout);
    switch (mode) {
        case omFrameFirst:
        case omSizeFirst:
            // The headings come first because SplitBreaks needs their extent: they take their room
            // from every page.
            headings_ = SplitHeadings(geometry_, layout);
            SplitBreaks(table, geometry_, mode, layout, headings_, colBreaks_, rowBreaks_);
            // Three column breaks and two row breaks make 6 pages. An unknown order leaves the
            // count at 0, and DrawPage then draws nothing.
            if (order == pgAcrossFirst || order == pgDownFirst)
                count_ = static_cast<std::int64_t>(colBreaks_.size()) *
                         static_cast<std::int64_t>(rowBreaks_.size());
            return;
        case omShrink:
            // The proportional shrink smooths the whole table image, so it has the limits
            // of one.
            if (layout.keepAspect)
                CheckTableImageSize(geometry_.Width(), geometry_.Height());
            else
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
    return {layout_.width, layout_.height};
}

// Needs a split mode and an index from 0 to Count() - 1; without breaks Q and P would be 0 and the
// divisions undefined.
PageWindow TPagePlan::WindowOf(std::int64_t index) const {
    const auto Q = static_cast<std::int64_t>(colBreaks_.size());
    const auto P = static_cast<std::int64_t>(rowBreaks_.size());
    // With Q = 3 and P = 2, page 4 is column 1, row 1 when going across first, but column 2, row 0
    // when going down first.
    const std::int64_t j = order_ == pgAcrossFirst ? index % Q : index / P;
    const std::int64_t k = order_ == pgAcrossFirst ? index / Q : index % P;
    PageWindow w{static_cast<int>(j),
                 static_cast<int>(k),
                 colBreaks_[static_cast<size_t>(j)],
                 rowBreaks_[static_cast<size_t>(k)],
                 0,
                 0};
    // The last column has no next break, so its window takes all the room beside the headings: 700
    // pixels on a page of 800 with headings of 100. It may therefore reach past the table's edge.
    w.right = j + 1 < Q ? colBreaks_[static_cast<size_t>(j) + 1]
                        : w.left + (layout_.width - headings_.width);
    w.bottom = k + 1 < P ? rowBreaks_[static_cast<size_t>(k) + 1]
                         : w.top + (layout_.height - headings_.height);
    return w;
}

QImage TPagePlan::DrawPage(const TTable& table, std::int64_t index) const {
    QImage page;
    DrawPageInto(table, index, page);
    return page;
}

void TPagePlan::DrawPageInto(const TTable& table, std::int64_t index, QImage& page) const {
    DrawPage(table, index, page, nullptr);
}

void TPagePlan::DrawPageInto(const TTable& table, std::int64_t index, QImage& page,
                             TTableTextCache& cache) const {
    DrawPage(table, index, page, &cache);
}

void TPagePlan::DrawPage(const TTable& table, std::int64_t index, QImage& page,
                         TTableTextCache* cache) const {
    // A count of 0, as an unknown mode or order leaves it, ends here too, so WindowOf is not
    // reached without breaks.
    if (index < 0 || index >= count_) {
        page = QImage();
        return;
    }
    switch (mode_) {
        case omFrameFirst:
        case omSizeFirst: {
            const int pageWidth = layout_.width;
            const int pageHeight = layout_.height;
            // The format matters as much as the size: the regions below address the buffer as 4
            // bytes a pixel.
            if (page.size() != QSize(pageWidth, pageHeight) ||
                page.format() != QImage::Format_RGB32)
                page = QImage(pageWidth, pageHeight, QImage::Format_RGB32);
            if (page.isNull()) ThrowImageTooLarge(pageWidth, pageHeight);
            // A reused buffer still holds the page before, and the regions need not cover all of
            // it.
            page.fill(Qt::white);
            const PageWindow w = WindowOf(index);
            // The window is copied at 1:1 from its top-left corner beside the headings;
            // what lies past the window, the page or the table image stays white.
            const int hw = headings_.width;
            const int hh = headings_.height;
            // The smaller value is found in 64 bits and only then narrowed; it is at most the
            // page's own room, so no region runs over the page's edge.
            const int width =
                static_cast<int>(std::min<std::int64_t>(w.right - w.left, pageWidth - hw));
            const int height =
                static_cast<int>(std::min<std::int64_t>(w.bottom - w.top, pageHeight - hh));
            // One rectangle of the page, drawn from the table image at `origin`.
            auto region = [&](int x, int y, int rw, int rh, std::int64_t ox, std::int64_t oy) {
                // Without heading rows or columns their strips and the corner are empty and are
                // skipped.
                if (rw <= 0 || rh <= 0) return;
                // The view is a window onto the page's own memory, so drawing into it draws the
                // page. It keeps the page's line length: on a page 800 pixels wide, x = 100 and y
                // = 50 start at byte 50 * 3200 + 400 = 160400.
                QImage view(page.bits() + static_cast<qsizetype>(y) * page.bytesPerLine() +
                                static_cast<qsizetype>(x) * 4,
                            rw, rh, page.bytesPerLine(), QImage::Format_RGB32);
                if (cache != nullptr)
                    DrawTableRegion(table, geometry_, view, ox, oy, *cache);
                else
                    DrawTableRegion(table, geometry_, view, ox, oy);
            };
            // Heading rows follow the window sideways only and heading columns downwards only. For
            // a window starting at (1500, 900) the top strip is taken from (1500, 0) and the left
            // one from (0, 900).
            region(0, 0, hw, hh, 0, 0);           // the corner both headings share
            region(hw, 0, width, hh, w.left, 0);  // heading rows over the window
            region(0, hh, hw, height, 0, w.top);  // heading columns beside it
            region(hw, hh, width, height, w.left, w.top);
            const auto Q = static_cast<int>(colBreaks_.size());
            const auto P = static_cast<int>(rowBreaks_.size());
            // Drawn last, or the regions would cover the marks. The flags say whether more page
            // rows follow below and more page columns to the right.
            DrawContinuationMarks(page, w.row < P - 1, w.column < Q - 1);
            return;
        }
        case omShrink:
            // The image is replaced here rather than drawn into, so neither the caller's buffer
            // nor the cache is used.
            page = ShrinkTable(table, layout_);
            return;
        case omAsIs:
            page = DrawTableImage(table);
            return;
    }
}
