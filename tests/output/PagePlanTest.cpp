#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "output/JpegWriter.h"
#include "output/OutputRun.h"
#include "output/PagePlan.h"
#include "platform/Errors.h"
#include "platform/Fonts.h"
#include "tests/support/TableBuilder.h"
#include "tests/support/TestFiles.h"

namespace {

// A table with text, colours and a tall and a wide cell, so that pages differ.
TTable MixedTable() {
    std::vector<int> widths(12, 64);
    widths[3] = 300;
    std::vector<int> heights(30, 20);
    heights[5] = 90;
    TTable t = TableWithSizes(widths, heights);
    for (int c = 1; c <= 12; ++c)
        for (int r = 1; r <= 30; ++r) {
            t.CellInfo[c][r].Text = QStringLiteral("%1-%2 表").arg(c).arg(r);
            t.CellInfo[c][r].WFormat = (c + r) % 3;
            t.CellInfo[c][r].BackColor = (r % 2) ? 0xFFFFFF : 0x80E0F0;
        }
    return t;
}

struct ModeCase {
    TOutputMode mode;
    TPageOrder order;
};
const ModeCase kModes[] = {{omFrameFirst, pgAcrossFirst}, {omFrameFirst, pgDownFirst},
                           {omSizeFirst, pgAcrossFirst},  {omSizeFirst, pgDownFirst},
                           {omShrink, pgAcrossFirst},     {omAsIs, pgDownFirst}};

class PagePlan : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { RegisterFontSubstitutes(); }
    QTemporaryDir dir;
};

// Each planned page, drawn on its own and out of order, encodes to the very bytes of the
// file the export writes for its number.
TEST_F(PagePlan, DrawsEveryPageAsTheExportWritesIt) {
    const TTable t = MixedTable();
    for (const ModeCase& c : kModes) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " order " << c.order);
        const TPagePlan plan(t, c.mode, c.order);
        const TOutputResult r =
            ExportPages(t, QStringLiteral("p"), c.mode, c.order, TJpegEncoder(), dir.path());
        ASSERT_EQ(static_cast<std::int64_t>(r.written.size()), plan.Count());
        ASSERT_GE(plan.Count(), 1);
        TJpegEncoder encoder;
        for (std::int64_t n = plan.Count() - 1; n >= 0; --n) {
            const QImage page = plan.DrawPage(t, n);
            EXPECT_EQ(page.size(), plan.PageSize(n));
            EXPECT_EQ(encoder.Encode(page), ReadBytes(r.written[static_cast<size_t>(n)]))
                << "page " << n;
        }
    }
}

TEST_F(PagePlan, CountsAndSizesPagesWithoutDrawing) {
    const TTable t = MixedTable();  // 12 columns (one of 300), 30 rows (one of 90)
    EXPECT_EQ(TPagePlan(t, omFrameFirst, pgAcrossFirst).Count(), 3 * 3);
    EXPECT_EQ(TPagePlan(t, omShrink, pgAcrossFirst).PageSize(0), QSize(480, 272));
    const TPagePlan asIs(t, omAsIs, pgAcrossFirst);
    EXPECT_EQ(asIs.Count(), 1);
    EXPECT_EQ(asIs.PageSize(0), QSize(1 + 11 * 65 + 301, 1 + 29 * 21 + 91));
    EXPECT_EQ(TPagePlan(t, static_cast<TOutputMode>(7), pgAcrossFirst).Count(), 0);
    EXPECT_EQ(TPagePlan(t, omSizeFirst, static_cast<TPageOrder>(5)).Count(), 0);
    // Order decides which window a number shows.
    const TPagePlan across(t, omSizeFirst, pgAcrossFirst), down(t, omSizeFirst, pgDownFirst);
    EXPECT_EQ(across.WindowOf(1).column, 1);
    EXPECT_EQ(across.WindowOf(1).row, 0);
    EXPECT_EQ(down.WindowOf(1).column, 0);
    EXPECT_EQ(down.WindowOf(1).row, 1);
}

// A plan of a huge table is made at once (it holds windows only) and refuses runs past the
// limits with the messages the user sees.
TEST_F(PagePlan, RefusesRunsPastTheLimitsWithTheUsersMessage) {
    const TTable huge = UniformTable(20, 10000, 4000, 10000);  // 200,021 × 40,004,001 pixels
    auto messageOf = [&](TOutputMode mode) {
        try {
            TPagePlan(huge, mode, pgAcrossFirst);
        } catch (const TabulonError& e) {
            return e.Message();
        }
        return QStringLiteral("no error");
    };
    EXPECT_EQ(messageOf(omSizeFirst),
              QStringLiteral("ページ数 61329858 は上限 1000000 を超えています"));
    EXPECT_EQ(messageOf(omAsIs),
              QStringLiteral("表のイメージ (200021 × 40004001 ピクセル) を作成できません"));
    EXPECT_EQ(messageOf(omShrink), messageOf(omAsIs));
    // Each 10,001-pixel column and row makes a page column (row) of its own.
    EXPECT_EQ(TPagePlan(huge, omFrameFirst, pgAcrossFirst).Count(), 20 * 4000);
}

TEST_F(PagePlan, ProgressIsToldOfEachPageInOrderAndCanStopTheRun) {
    const TTable t = MixedTable();
    const std::int64_t total = TPagePlan(t, omSizeFirst, pgAcrossFirst).Count();
    ASSERT_GE(total, 4);
    std::vector<std::int64_t> seen;
    const TOutputResult all =
        ExportPages(t, QStringLiteral("a"), omSizeFirst, pgAcrossFirst, TJpegEncoder(), dir.path(),
                    [&](std::int64_t done, std::int64_t of) {
                        EXPECT_EQ(of, total);
                        seen.push_back(done);
                        return true;
                    });
    EXPECT_FALSE(all.cancelled);
    ASSERT_EQ(static_cast<std::int64_t>(seen.size()), total);
    for (std::int64_t i = 0; i < total; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], i + 1);

    QTemporaryDir stopped;
    const TOutputResult part =
        ExportPages(t, QStringLiteral("b"), omSizeFirst, pgAcrossFirst, TJpegEncoder(),
                    stopped.path(), [](std::int64_t done, std::int64_t) { return done < 2; });
    EXPECT_TRUE(part.cancelled);
    ASSERT_EQ(part.written.size(), 2u);
    // Only the two complete pages are in the directory, equal to the full run's first two.
    const QStringList names = QDir(stopped.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(names, QStringList({QStringLiteral("b_0.jpg"), QStringLiteral("b_1.jpg")}));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(ReadBytes(part.written[static_cast<size_t>(i)]),
                  ReadBytes(all.written[static_cast<size_t>(i)]));
}

}  // namespace
