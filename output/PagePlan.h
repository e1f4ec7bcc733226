// The page plan of one run: which part of the table image each page shows, worked out
// from the grid's sizes alone. It holds no image, so it is cheap to build and its size
// does not depend on the number of pages; any page can be drawn from it on its own, in
// any order and on any thread, exactly as the export writes it.
#pragma once

#include <QImage>
#include <QSize>
#include <cstdint>
#include <vector>

#include "model/Table.h"
#include "output/OutputTypes.h"
#include "output/PageCutter.h"
#include "output/TableRenderer.h"

class TPagePlan {
  public:
    // Works out the pages of `table` in `mode` and `order` on pages of `layout`. Throws
    // TabulonError with the user's message when the run would pass the page limit, its one
    // image would be too large, the page size is out of range or the repeated headings
    // leave no room. A mode or order outside the known values plans no page. The plan
    // keeps no reference to the table: pass the same, unchanged table to DrawPage.
    TPagePlan(const TTable& table, TOutputMode mode, TPageOrder order,
              const TPageLayout& layout = {});

    TOutputMode Mode() const { return mode_; }
    TPageOrder Order() const { return order_; }
    // Split modes: the repeated headings' pixels at the top and left of every page.
    HeadingExtent Headings() const { return headings_; }

    // The number of pages of the run.
    std::int64_t Count() const { return count_; }

    // The size of page `index`: the layout's, or the table image's own size in the as-is mode.
    QSize PageSize(std::int64_t index) const;

    // The page `index` (0 ≤ index < Count()), marks included, exactly as the export writes
    // it. Throws TabulonError when its image cannot be made.
    QImage DrawPage(const TTable& table, std::int64_t index) const;

    // The same into `page`, which is reused when it already has the page's size and
    // format (Format_RGB32), so a run can draw all its pages into one buffer.
    void DrawPageInto(const TTable& table, std::int64_t index, QImage& page) const;

    // The same, keeping the fonts and shaped texts in `cache` for the next pages the
    // calling thread draws; the pixels are the same as above, where each text is shaped
    // where it is drawn.
    void DrawPageInto(const TTable& table, std::int64_t index, QImage& page,
                      TTableTextCache& cache) const;

    // The window of split-mode page `index` in table-image coordinates: the cut part of
    // the table the page shows beside its headings, from the page pixel
    // (Headings().width, Headings().height) on.
    PageWindow WindowOf(std::int64_t index) const;

  private:
    // Draws page `index` into `page`, shaping each text where it is drawn when `cache` is
    // null.
    void DrawPage(const TTable& table, std::int64_t index, QImage& page,
                  TTableTextCache* cache) const;

    TOutputMode mode_;
    TPageOrder order_;
    TPageLayout layout_;
    HeadingExtent headings_;
    TableGeometry geometry_;
    std::vector<std::int64_t> colBreaks_;  // split modes: where each page column begins
    std::vector<std::int64_t> rowBreaks_;  // split modes: where each page row begins
    std::int64_t count_ = 0;
};
