#include "output/PageCutter.h"

#include <QPainter>
#include <QPolygon>
#include <algorithm>

#include "model/Limits.h"
#include "output/TableRenderer.h"
#include "platform/SystemColors.h"

std::vector<std::int64_t> FrameBreaks(const std::vector<int>& sizes, int limit) {
    std::vector<std::int64_t> breaks{0};
    std::int64_t gathered = 0;
    std::int64_t total = 0;
    for (size_t i = 1; i < sizes.size(); ++i) {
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

std::vector<std::int64_t> StepBreaks(std::int64_t extent, int step) {
    std::vector<std::int64_t> breaks;
    for (std::int64_t at = 0; at < extent; at += step) breaks.push_back(at);
    return breaks;
}

}  // namespace

void SplitBreaks(const TTable& table, TOutputMode mode, std::vector<std::int64_t>& cols,
                 std::vector<std::int64_t>& rows) {
    cols.clear();
    rows.clear();
    if (mode == omFrameFirst) {
        cols = FrameBreaks(table.Grid.ColWidths(), kPageWidth);
        rows = FrameBreaks(table.Grid.RowHeights(), kPageHeight);
    } else if (mode == omSizeFirst) {
        const TableGeometry g(table.Grid);
        Limits::CheckPageCount(((g.Width() + kPageWidth - 1) / kPageWidth) *
                               ((g.Height() + kPageHeight - 1) / kPageHeight));
        cols = StepBreaks(g.Width(), kPageWidth);
        rows = StepBreaks(g.Height(), kPageHeight);
    } else {
        return;
    }
    Limits::CheckPageCount(static_cast<std::int64_t>(cols.size()) *
                           static_cast<std::int64_t>(rows.size()));
}

void DrawContinuationMarks(QImage& page, bool down, bool right) {
    if (!down && !right) return;
    QPainter p(&page);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(ResolveColor(clBtnFace), 0));
    p.setBrush(ResolveColor(clBtnShadow));
    if (down) p.drawPolygon(QPolygon({QPoint(240, 271), QPoint(235, 266), QPoint(245, 266)}));
    if (right) p.drawPolygon(QPolygon({QPoint(479, 136), QPoint(474, 131), QPoint(474, 141)}));
}

void CheckShrinkSize(std::int64_t width, std::int64_t height) {
    if (width * height > kMaxTableImagePixels) ThrowImageTooLarge(width, height);
}

QImage ShrinkTable(const TTable& table) {
    const TableGeometry g(table.Grid);
    const std::int64_t W = g.Width();
    const std::int64_t H = g.Height();
    CheckShrinkSize(W, H);
    // The source span of each page column and row: [start, end), never empty.
    auto spans = [](std::int64_t extent, int pages) {
        std::vector<std::int64_t> start(static_cast<size_t>(pages) + 1);
        for (int d = 0; d <= pages; ++d) start[static_cast<size_t>(d)] = d * extent / pages;
        return start;
    };
    const std::vector<std::int64_t> xs = spans(W, kPageWidth);
    const std::vector<std::int64_t> ys = spans(H, kPageHeight);
    auto spanEnd = [](const std::vector<std::int64_t>& s, int d) {
        return std::max(s[static_cast<size_t>(d) + 1], s[static_cast<size_t>(d)] + 1);
    };

    std::vector<QRgb> acc(static_cast<size_t>(kPageWidth) * kPageHeight, 0xFFFFFFFFu);
    // The table is drawn in tiles, so a table larger than memory still shrinks.
    constexpr int kTile = 2048;
    QImage tile(static_cast<int>(std::min<std::int64_t>(W, kTile)),
                static_cast<int>(std::min<std::int64_t>(H, kTile)), QImage::Format_RGB32);
    if (tile.isNull()) ThrowImageTooLarge(W, H);
    for (std::int64_t ty = 0; ty < H; ty += kTile) {
        const std::int64_t tyEnd = std::min(H, ty + kTile);
        for (std::int64_t tx = 0; tx < W; tx += kTile) {
            const std::int64_t txEnd = std::min(W, tx + kTile);
            tile.fill(Qt::white);
            DrawTableRegion(table, g, tile, tx, ty);
            for (int dy = 0; dy < kPageHeight; ++dy) {
                const std::int64_t sy0 = std::max(ys[static_cast<size_t>(dy)], ty);
                const std::int64_t sy1 = std::min(spanEnd(ys, dy), tyEnd);
                if (sy0 >= sy1) continue;
                for (int dx = 0; dx < kPageWidth; ++dx) {
                    const std::int64_t sx0 = std::max(xs[static_cast<size_t>(dx)], tx);
                    const std::int64_t sx1 = std::min(spanEnd(xs, dx), txEnd);
                    if (sx0 >= sx1) continue;
                    QRgb value =
                        acc[static_cast<size_t>(dy) * kPageWidth + static_cast<size_t>(dx)];
                    for (std::int64_t sy = sy0; sy < sy1; ++sy) {
                        const QRgb* line = reinterpret_cast<const QRgb*>(
                            tile.constScanLine(static_cast<int>(sy - ty)));
                        for (std::int64_t sx = sx0; sx < sx1; ++sx) value &= line[sx - tx];
                    }
                    acc[static_cast<size_t>(dy) * kPageWidth + static_cast<size_t>(dx)] = value;
                }
            }
        }
    }
    QImage page(kPageWidth, kPageHeight, QImage::Format_RGB32);
    for (int y = 0; y < kPageHeight; ++y)
        std::copy_n(acc.begin() + static_cast<std::ptrdiff_t>(y) * kPageWidth, kPageWidth,
                    reinterpret_cast<QRgb*>(page.scanLine(y)));
    return page;
}
