/*
 * Turns a table into page images or into the positions where its pages are cut. For the split
 * modes, SplitHeadings first measures the repeated headings, and SplitBreaks then uses that extent
 * to list where the page columns and rows start, in table-image pixels. ShrinkTable instead draws
 * the whole table onto one page, either by scaling a full image or by folding tiles into the page
 * pixel by pixel. Positions and pixel counts are 64-bit because a table image can be far larger
 * than a page. Bad sizes and failed image allocations end in exceptions.
 */
#include "output/PageCutter.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPolygon>
#include <algorithm>

#include "model/Limits.h"
#include "output/TableRenderer.h"
#include "platform/Errors.h"
#include "platform/SystemColors.h"

// Both limits belong to the range: a side of 16 or 10000 passes, 15 or 10001 throws.
void CheckPageLayout(const TPageLayout& layout) {
    auto fits = [](int side) { return side >= kMinPageSide && side <= kMaxPageSide; };
    if (!fits(layout.width) || !fits(layout.height))
        throw TabulonError(QCoreApplication::translate("PageCutter", "ページの大きさは幅、高さとも %1 から %2 までです")
                               .arg(kMinPageSide)
                               .arg(kMaxPageSide));
}

// With widths 100, 100, 100 after the header entry, a limit of 250 and no skip, each column takes
// 101 pixels. Two make 202, a third would make 303, so the result is {0, 202}. The end of the
// table is not listed, and the list holds at least one entry even when no column is left to cut.
std::vector<std::int64_t> FrameBreaks(const std::vector<int>& sizes, int limit, int skip) {
    std::int64_t total = 0;
    size_t first = 1;
    // The sum of the headings becomes entry 0. A negative skip counts as none, and one beyond the
    // end stops at the last size.
    for (; first < sizes.size() && first <= static_cast<size_t>(std::max(skip, 0)); ++first)
        total += std::int64_t{std::max(sizes[first], 0)} + 1;
    std::vector<std::int64_t> breaks{total};
    std::int64_t gathered = 0;
    for (size_t i = first; i < sizes.size(); ++i) {
        // One pixel is added for the grid line, so a column of size 0 still takes up room and
        // `gathered` is above 0 once a page column holds anything.
        const std::int64_t size = std::int64_t{std::max(sizes[i], 0)} + 1;
        // A first column wider than the page opens no empty page column before it.
        if (gathered > 0 && gathered + size > limit) {
            breaks.push_back(total);
            gathered = 0;
        }
        gathered += size;
        total += size;
    }
    return breaks;
}

namespace {

// The step must be positive or the loop would not end; a start at or past the extent gives an
// empty list.
std::vector<std::int64_t> StepBreaks(std::int64_t start, std::int64_t extent, int step) {
    std::vector<std::int64_t> breaks;
    for (std::int64_t at = start; at < extent; at += step) breaks.push_back(at);
    return breaks;
}

// The pixels of `count` heading columns (rows) whose tile origins are `origins`, refused
// when nothing is left to cut or the page has no room beside them.
int HeadingPixels(const std::vector<std::int64_t>& origins, int count, int pageSide,
                  const QString& nothingLeft, const QString& noRoom) {
    if (count <= 0) return 0;
    // At least one origin must follow the one at `count`: with four origins, counts 1 and 2 pass
    // and 3 is refused.
    if (count >= static_cast<int>(origins.size()) - 1) throw TabulonError(nothingLeft);
    const std::int64_t pixels = origins[static_cast<size_t>(count)];
    // Equality is refused too, so at least one pixel of the page stays free for the cut part.
    // SplitBreaks divides by that room.
    if (pixels >= pageSide) throw TabulonError(noRoom);
    return static_cast<int>(pixels);
}

}  // namespace

HeadingExtent SplitHeadings(const TableGeometry& g, const TPageLayout& layout) {
    if (layout.repeatCols <= 0 && layout.repeatRows <= 0) return {};
    HeadingExtent h;
    h.width = HeadingPixels(g.colOrigins, layout.repeatCols, layout.width,
                            QCoreApplication::translate("PageCutter", "見出し列のほかに分割する列がありません"),
                            QCoreApplication::translate("PageCutter", "見出し列がページの幅に収まりません"));
    h.height = HeadingPixels(g.rowOrigins, layout.repeatRows, layout.height,
                             QCoreApplication::translate("PageCutter", "見出し行のほかに分割する行がありません"),
                             QCoreApplication::translate("PageCutter", "見出し行がページの高さに収まりません"));
    return h;
}

void SplitBreaks(const TTable& table, const TableGeometry& g, TOutputMode mode,
                 const TPageLayout& layout, const HeadingExtent& heading,
                 std::vector<std::int64_t>& cols, std::vector<std::int64_t>& rows) {
    cols.clear();
    rows.clear();
    if (mode != omFrameFirst && mode != omSizeFirst) return;
    // The room the page leaves beside the headings for the cut part of the table.
    const int roomWidth = layout.width - heading.width;
    // Both rooms are at least 1 when `heading` comes from SplitHeadings of this layout, which
    // keeps the divisions and steps below valid.
    const int roomHeight = layout.height - heading.height;
    if (mode == omFrameFirst) {
        cols = FrameBreaks(table.Grid.ColWidths(), roomWidth, layout.repeatCols);
        rows = FrameBreaks(table.Grid.RowHeights(), roomHeight, layout.repeatRows);
    } else {
        const std::int64_t cutWidth = g.Width() - heading.width;
        const std::int64_t cutHeight = g.Height() - heading.height;
        // Counted by rounding up before the lists are built, so an oversized run is refused
        // without filling them. A cut width of 1000 in a room of 480 gives (1000 + 479) / 480 = 3
        // page columns, starting at 0, 480 and 960.
        Limits::CheckPageCount(((cutWidth + roomWidth - 1) / roomWidth) *
                               ((cutHeight + roomHeight - 1) / roomHeight));
        cols = StepBreaks(heading.width, g.Width(), roomWidth);
        rows = StepBreaks(heading.height, g.Height(), roomHeight);
    }
    // Frame-first pages can only be counted once their breaks are known, so the limit is checked
    // here for that mode.
    Limits::CheckPageCount(static_cast<std::int64_t>(cols.size()) *
                           static_cast<std::int64_t>(rows.size()));
}

void DrawContinuationMarks(QImage& page, bool down, bool right) {
    if (!down && !right) return;
    QPainter p(&page);
    // Without smoothing, the marks keep exactly the pen and brush colours.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(ResolveColor(clBtnFace), 0));
    p.setBrush(ResolveColor(clBtnShadow));
    // Tips at (W / 2, H - 1) and (W - 1, H / 2): on a 480 x 272 page (240, 271) and (479, 136).
    const int midX = page.width() / 2;
    const int midY = page.height() / 2;
    const int bottom = page.height() - 1;
    const int lastX = page.width() - 1;
    if (down)
        p.drawPolygon(QPolygon(
            {QPoint(midX, bottom), QPoint(midX - 5, bottom - 5), QPoint(midX + 5, bottom - 5)}));
    if (right)
        p.drawPolygon(QPolygon(
            {QPoint(lastX, midY), QPoint(lastX - 5, midY - 5), QPoint(lastX - 5, midY + 5)}));
}

void CheckShrinkSize(std::int64_t width, std::int64_t height) {
    if (width * height > kMaxTableImagePixels) ThrowImageTooLarge(width, height);
}

// The scales are compared by cross-multiplying, without fractions. A 1000 × 300 table on a 480 ×
// 272 page has 272000 >= 144000, so the width limits: the result is 480 wide and (144000 + 500) /
// 1000 = 144 high. A very flat table would round to 0, which the lower bound of 1 prevents.
QSize KeepAspectSize(std::int64_t width, std::int64_t height, const TPageLayout& layout) {
    const std::int64_t pw = layout.width;
    const std::int64_t ph = layout.height;
    if (width <= pw && height <= ph) return {static_cast<int>(width), static_cast<int>(height)};
    // The side that limits the scale fills the page; the other is rounded to the nearest
    // pixel, which never passes the page since its exact value does not.
    if (width * ph >= height * pw)
        return {static_cast<int>(pw),
                static_cast<int>(std::max<std::int64_t>(1, (height * pw + width / 2) / width))};
    return {static_cast<int>(std::max<std::int64_t>(1, (width * ph + height / 2) / height)),
            static_cast<int>(ph)};
}

namespace {

// The keep-aspect shrink: the whole table image scaled with smoothing, so that texts
// stay readable, onto a white page at its top-left corner.
QImage KeepAspectShrink(const TTable& table, const TPageLayout& layout) {
    QImage page(layout.width, layout.height, QImage::Format_RGB32);
    if (page.isNull()) ThrowImageTooLarge(layout.width, layout.height);
    page.fill(Qt::white);
    const TableGeometry g(table.Grid);
    const QSize size = KeepAspectSize(g.Width(), g.Height(), layout);
    QImage image = DrawTableImage(table);
    // A table that already fits skips the scaling and keeps its pixels unchanged. The proportions
    // are already in `size`, so the scaling itself may ignore them.
    if (image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_RGB32);
    // A scaling that ran out of memory shows up as a null image.
    if (image.isNull()) ThrowImageTooLarge(size.width(), size.height());
    QPainter p(&page);
    p.drawImage(0, 0, image);
    return page;
}

}  // namespace

QImage ShrinkTable(const TTable& table, const TPageLayout& layout) {
    // Checked before either way of shrinking, since both allocate a page of this size and the
    // spans divide by its sides.
    CheckPageLayout(layout);
    if (layout.keepAspect) return KeepAspectShrink(table, layout);
    const int pageWidth = layout.width;
    const int pageHeight = layout.height;
    const TableGeometry g(table.Grid);
    const std::int64_t W = g.Width();
    const std::int64_t H = g.Height();
    CheckShrinkSize(W, H);
    // The source span of each page column and row: [start, end), never empty.
    auto spans = [](std::int64_t extent, int pages) {
        std::vector<std::int64_t> start(static_cast<size_t>(pages) + 1);
        // For 1000 pixels on 480 page columns, column 1 starts at 1000 / 480 = 2 and column 2 at
        // 4, so column 1 covers source pixels 2 and 3.
        for (int d = 0; d <= pages; ++d) start[static_cast<size_t>(d)] = d * extent / pages;
        return start;
    };
    const std::vector<std::int64_t> xs = spans(W, pageWidth);
    const std::vector<std::int64_t> ys = spans(H, pageHeight);
    // When the table is smaller than the page, neighbouring starts can be equal. For 240 pixels on
    // 480 columns, columns 0 and 1 both start at 0, and the forced end of 1 makes both show source
    // pixel 0.
    auto spanEnd = [](const std::vector<std::int64_t>& s, int d) {
        return std::max(s[static_cast<size_t>(d) + 1], s[static_cast<size_t>(d)] + 1);
    };

    // Each page pixel starts white and is ANDed with the table pixels that fall onto it.
    QImage page(pageWidth, pageHeight, QImage::Format_RGB32);
    if (page.isNull()) ThrowImageTooLarge(pageWidth, pageHeight);
    // All bits set leaves the first AND unchanged. Dark pixels win over white, so a thin black
    // line survives the shrink.
    page.fill(0xFFFFFFFFu);
    // The table is drawn in tiles, so a table larger than memory still shrinks.
    constexpr int kTile = 2048;
    QImage tile(static_cast<int>(std::min<std::int64_t>(W, kTile)),
                static_cast<int>(std::min<std::int64_t>(H, kTile)), QImage::Format_RGB32);
    if (tile.isNull()) ThrowImageTooLarge(W, H);
    TTableTextCache cache;  // the tiles meet at cells cut by their edges
    for (std::int64_t ty = 0; ty < H; ty += kTile) {
        const std::int64_t tyEnd = std::min(H, ty + kTile);
        for (std::int64_t tx = 0; tx < W; tx += kTile) {
            const std::int64_t txEnd = std::min(W, tx + kTile);
            // The one tile image is reused, so the previous tile's pixels must be cleared first.
            tile.fill(Qt::white);
            DrawTableRegion(table, g, tile, tx, ty, cache);
            for (int dy = 0; dy < pageHeight; ++dy) {
                // The span is clipped to this tile; the rest is folded in when its own tile comes.
                // A span of 2047 to 2050 gives row 2047 to the first tile and rows 2048 and 2049
                // to the second.
                const std::int64_t sy0 = std::max(ys[static_cast<size_t>(dy)], ty);
                const std::int64_t sy1 = std::min(spanEnd(ys, dy), tyEnd);
                if (sy0 >= sy1) continue;
                QRgb* acc = reinterpret_cast<QRgb*>(page.scanLine(dy));
                for (int dx = 0; dx < pageWidth; ++dx) {
                    const std::int64_t sx0 = std::max(xs[static_cast<size_t>(dx)], tx);
                    const std::int64_t sx1 = std::min(spanEnd(xs, dx), txEnd);
                    if (sx0 >= sx1) continue;
                    // Continues from what earlier tiles left in this pixel. AND gives the same
                    // result in any order, so the tile borders leave no trace.
                    QRgb value = acc[dx];
                    for (std::int64_t sy = sy0; sy < sy1; ++sy) {
                        const QRgb* line = reinterpret_cast<const QRgb*>(
                            tile.constScanLine(static_cast<int>(sy - ty)));
                        for (std::int64_t sx = sx0; sx < sx1; ++sx) value &= line[sx - tx];
                    }
                    acc[dx] = value;
                }
            }
        }
    }
    return page;
}
