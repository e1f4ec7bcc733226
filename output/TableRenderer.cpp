#include "output/TableRenderer.h"

#include <QCoreApplication>
#include <QPainter>
#include <algorithm>

#include "model/CellFonts.h"
#include "platform/Errors.h"
#include "platform/Fonts.h"
#include "platform/SystemColors.h"

namespace {

std::vector<std::int64_t> Origins(const std::vector<int>& sizes) {
    std::vector<std::int64_t> origins;
    origins.reserve(sizes.size());
    std::int64_t at = 0;
    origins.push_back(0);
    for (size_t i = 1; i < sizes.size(); ++i) {
        at += std::max(sizes[i], 0) + 1;
        origins.push_back(at);
    }
    return origins;
}

// The data indexes (1-based, inclusive) of the items whose span meets [from, to). Item i
// spans [origins[i - 1] + lead, origins[i] + trail): the spans are ordered, so two binary
// searches find them. An empty range has first > last.
std::pair<int, int> Visible(const std::vector<std::int64_t>& origins, std::int64_t from,
                            std::int64_t to, std::int64_t lead, std::int64_t trail) {
    const auto begin = origins.begin();
    const auto n = static_cast<std::ptrdiff_t>(origins.size()) - 1;
    const auto first = std::upper_bound(begin + 1, origins.end(), from - trail) - (begin + 1);
    const auto last = (std::lower_bound(begin, begin + n, to - lead) - begin) - 1;
    return {static_cast<int>(first) + 1, static_cast<int>(last) + 1};
}

}  // namespace

TableGeometry::TableGeometry(const TGridShape& grid)
    : colOrigins(Origins(grid.ColWidths())), rowOrigins(Origins(grid.RowHeights())) {}

void ThrowImageTooLarge(std::int64_t width, std::int64_t height) {
    throw TabulonError(QCoreApplication::translate(
                           "TableRenderer", "表のイメージ (%1 × %2 ピクセル) を作成できません")
                           .arg(width)
                           .arg(height));
}

void CheckTableImageSize(std::int64_t width, std::int64_t height) {
    if (width > kMaxTableImageSide || height > kMaxTableImageSide ||
        width * height > kMaxTableImagePixels)
        ThrowImageTooLarge(width, height);
}

namespace {

// Draws the region with the fonts of `fonts`, and the lines of `lines` when given.
void DrawRegion(const TTable& table, const TableGeometry& g, QImage& target, std::int64_t originX,
                std::int64_t originY, TCellFonts& fonts, TShapedLines* lines) {
    const std::int64_t W = g.Width();
    const std::int64_t H = g.Height();
    const std::int64_t right = std::min<std::int64_t>(W, originX + target.width());
    const std::int64_t bottom = std::min<std::int64_t>(H, originY + target.height());
    if (right <= originX || bottom <= originY) return;
    const QRect clip(0, 0, static_cast<int>(right - originX), static_cast<int>(bottom - originY));
    auto lx = [&](std::int64_t x) { return static_cast<int>(x - originX); };
    auto ly = [&](std::int64_t y) { return static_cast<int>(y - originY); };

    QPainter p(&target);
    p.setClipRect(clip);
    const std::vector<int>& widths = table.Grid.ColWidths();
    const std::vector<int>& heights = table.Grid.RowHeights();

    // 1. Backgrounds: the tile of cell (c, r) is (w + 1) × (h + 1) pixels from its origin.
    const auto [c0, c1] = Visible(g.colOrigins, originX, right, 0, 0);
    const auto [r0, r1] = Visible(g.rowOrigins, originY, bottom, 0, 0);
    // A row's tiles of one colour side by side are filled as one rectangle: each tile starts
    // where the last one's extra pixel lies.
    for (int r = r0; r <= r1; ++r) {
        const std::int64_t y = g.rowOrigins[static_cast<size_t>(r - 1)];
        const int h = static_cast<int>(g.rowOrigins[static_cast<size_t>(r)] - y);
        for (int c = c0; c <= c1;) {
            const TColor color = table.CellInfo[c][r].BackColor;
            int last = c;
            while (last < c1 && table.CellInfo[last + 1][r].BackColor == color) ++last;
            const std::int64_t x = g.colOrigins[static_cast<size_t>(c - 1)];
            const int w = static_cast<int>(g.colOrigins[static_cast<size_t>(last)] - x);
            p.fillRect(QRect(lx(x), ly(y), w + 1, h + 1), ResolveColor(color));
            c = last + 1;
        }
    }

    // 2 and 3. Grid lines on the first pixel row (column) of the next tile; none at 0.
    const QColor line = ResolveColor(clBtnShadow);
    for (int r = std::max(r0 - 1, 1); r <= r1; ++r) {
        const std::int64_t y = g.rowOrigins[static_cast<size_t>(r)];
        if (y >= originY && y < bottom)
            p.fillRect(QRect(clip.left(), ly(y), clip.width(), 1), line);
    }
    for (int c = std::max(c0 - 1, 1); c <= c1; ++c) {
        const std::int64_t x = g.colOrigins[static_cast<size_t>(c)];
        if (x >= originX && x < right) p.fillRect(QRect(lx(x), clip.top(), 1, clip.height()), line);
    }

    // 4. Texts, row by row: the rectangle starts 3 right and 2 down from the tile origin
    // and keeps the cell's full size, so it reaches past the cell's right and bottom lines.
    const auto [tc0, tc1] = Visible(g.colOrigins, originX, right, 3, 2);
    const auto [tr0, tr1] = Visible(g.rowOrigins, originY, bottom, 2, 1);
    TCellTextPainter texts(p, lines);
    for (int r = tr0; r <= tr1; ++r) {
        const std::int64_t y = g.rowOrigins[static_cast<size_t>(r - 1)] + 2;
        for (int c = tc0; c <= tc1; ++c) {
            const TCellInfo& cell = table.CellInfo[c][r];
            if (cell.Text.isEmpty()) continue;
            const std::int64_t x = g.colOrigins[static_cast<size_t>(c - 1)] + 3;
            const QRect rect(lx(x), ly(y), std::max(widths[static_cast<size_t>(c)], 0),
                             std::max(heights[static_cast<size_t>(r)], 0));
            texts.Draw(rect, cell.Text, cell.WFormat, fonts.Of(cell), ResolveColor(cell.FontColor));
        }
    }
}

}  // namespace

void DrawTableRegion(const TTable& table, const TableGeometry& g, QImage& target,
                     std::int64_t originX, std::int64_t originY) {
    TCellFonts fonts;  // of this drawing
    DrawRegion(table, g, target, originX, originY, fonts, nullptr);
}

void DrawTableRegion(const TTable& table, const TableGeometry& g, QImage& target,
                     std::int64_t originX, std::int64_t originY, TTableTextCache& cache) {
    DrawRegion(table, g, target, originX, originY, cache.fonts, &cache.lines);
}

QImage DrawTableImage(const TTable& table) {
    const TableGeometry g(table.Grid);
    const std::int64_t W = g.Width();
    const std::int64_t H = g.Height();
    CheckTableImageSize(W, H);
    QImage image(static_cast<int>(W), static_cast<int>(H), QImage::Format_RGB32);
    if (image.isNull()) ThrowImageTooLarge(W, H);
    image.fill(Qt::white);
    TTableTextCache cache;
    DrawTableRegion(table, g, image, 0, 0, cache);
    return image;
}
