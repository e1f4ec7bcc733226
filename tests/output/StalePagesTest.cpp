// The pages an earlier run left beyond the last page of a new one: exactly the files of
// the run's title, numbering and extension, nothing else.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "output/OutputRun.h"
#include "output/PageFiles.h"
#include "platform/Errors.h"
#include "platform/Fonts.h"
#include "tests/support/TableBuilder.h"
#include "tests/support/TestFiles.h"

namespace {

QStringList Names(const QStringList& paths) {
    QStringList names;
    for (const QString& p : paths) names.append(QFileInfo(p).fileName());
    return names;
}

TEST(StalePageFiles, AreExactlyTheTitlesNumberedFilesFromTheCountOn) {
    struct Case {
        const char* name;
        bool stale;  // for title "t", extension "jpg", a run of 12 pages
    };
    const Case cases[] = {
        {"t_12.jpg", true},      {"t_13.jpg", true},    {"t_012.jpg", true},
        {"t_0099.jpg", true},    {"t_11.jpg", false},   {"t_011.jpg", false},
        {"t_0.jpg", false},      {"t_00.jpg", false},   {"t_99999999999999999999999.jpg", true},
        {"t_1a.jpg", false},     {"t_12a.jpg", false},  {"t_.jpg", false},
        {"t_12.jpeg", false},    {"t_12.png", false},   {"t_12.JPG", false},
        {"t_12.jpg.bak", false}, {"t.jpg", false},      {"T_12.jpg", false},
        {"tt_12.jpg", false},    {"t_1_12.jpg", false}, {"x_t_12.jpg", false},
        {"t_ 12.jpg", false},    {"t_+12.jpg", false},  {"t_-12.jpg", false},
        {"t_１２.jpg", false},   {"t__12.jpg", false},  {"t_12 .jpg", false},
    };
    QTemporaryDir dir;
    for (const Case& c : cases)
        ASSERT_TRUE(WriteBytes(dir.filePath(QString::fromUtf8(c.name)), "x")) << c.name;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("t_40.jpg")));  // a folder, not a page
    const QStringList stale =
        StalePageFiles(dir.path(), QStringLiteral("t"), omFrameFirst, 12, QStringLiteral("jpg"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stale.contains(dir.filePath(QString::fromUtf8(c.name))), c.stale);
    }
    EXPECT_EQ(Names(stale), (QStringList{QStringLiteral("t_012.jpg"), QStringLiteral("t_12.jpg"),
                                         QStringLiteral("t_13.jpg"), QStringLiteral("t_0099.jpg"),
                                         QStringLiteral("t_99999999999999999999999.jpg")}))
        << "sorted by number";
}

TEST(StalePageFiles, TakeTheTitleAsItStandsInFileNames) {
    QTemporaryDir dir;
    for (const char* name : {"a／b_3.png", "a／b_2.png", "b_3.png", "a.b_3.png", "a_b_3.png",
                             ".h_5.png", "無題_9.png"})
        ASSERT_TRUE(WriteBytes(dir.filePath(QString::fromUtf8(name)), "x"));
    EXPECT_EQ(Names(StalePageFiles(dir.path(), QStringLiteral("a/b"), omSizeFirst, 3,
                                   QStringLiteral("png"))),
              QStringList{QStringLiteral("a／b_3.png")});
    // Regular-expression characters in the title are plain characters.
    EXPECT_TRUE(
        StalePageFiles(dir.path(), QStringLiteral("a.b"), omSizeFirst, 4, QStringLiteral("png"))
            .isEmpty());
    EXPECT_EQ(Names(StalePageFiles(dir.path(), QStringLiteral(".h"), omSizeFirst, 1,
                                   QStringLiteral("png"))),
              QStringList{QStringLiteral(".h_5.png")});
    // The one file of shrink and as-is carries no number.
    EXPECT_TRUE(
        StalePageFiles(dir.path(), QStringLiteral("a/b"), omShrink, 1, QStringLiteral("png"))
            .isEmpty());
    EXPECT_TRUE(StalePageFiles(dir.path(), QStringLiteral("a/b"), omAsIs, 1, QStringLiteral("png"))
                    .isEmpty());
    EXPECT_TRUE(StalePageFiles(dir.filePath(QStringLiteral("none")), QStringLiteral("b"),
                               omFrameFirst, 0, QStringLiteral("png"))
                    .isEmpty());
}

TEST(StalePageFiles, RemovingTakesExactlyTheListedFiles) {
    QTemporaryDir dir;
    for (const char* name : {"t_5.jpg", "t_6.jpg", "t_7.jpg"})
        ASSERT_TRUE(WriteBytes(dir.filePath(QString::fromUtf8(name)), "x"));
    RemovePageFiles(
        {dir.filePath(QStringLiteral("t_6.jpg")), dir.filePath(QStringLiteral("t_7.jpg"))});
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("t_5.jpg")});
    // A file already gone is no failure; one that stays is.
    EXPECT_NO_THROW(RemovePageFiles({dir.filePath(QStringLiteral("t_6.jpg"))}));
    const QString folder = dir.filePath(QStringLiteral("t_8.jpg"));
    ASSERT_TRUE(QDir().mkdir(folder));
    try {
        RemovePageFiles({folder});
        ADD_FAILURE() << "no failure";
    } catch (const TabulonError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("ファイル %1 を削除できません").arg(folder));
    }
}

// A run over a longer earlier one, padded and unpadded, reports the earlier run's pages
// beyond its own and touches none of them.
TEST(StalePageFiles, ARunReportsWhatAnEarlierLongerRunLeft) {
    RegisterFontSubstitutes();
    QTemporaryDir dir;
    const TTable longer = UniformTable(6, 478, 2, 270);   // 12 pages
    const TTable shorter = UniformTable(3, 478, 1, 270);  // 3 pages
    TFileChoices padded;
    padded.padNumbers = true;
    ASSERT_EQ(
        ExportPages(longer, QStringLiteral("t"), omSizeFirst, pgAcrossFirst, padded, dir.path())
            .written.size(),
        12u);
    ASSERT_TRUE(WriteBytes(dir.filePath(QStringLiteral("u_5.jpg")), "other title"));
    const TOutputResult r = ExportPages(shorter, QStringLiteral("t"), omSizeFirst, pgAcrossFirst,
                                        TFileChoices(), dir.path());
    EXPECT_EQ(r.written.size(), 3u);
    EXPECT_EQ(r.stale.size(), 9);
    EXPECT_EQ(Names(r.stale).front(), QStringLiteral("t_03.jpg"));
    EXPECT_EQ(Names(r.stale).back(), QStringLiteral("t_11.jpg"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 12 + 3 + 1) << "nothing removed";
    // PNG pages of the same title are another format's files.
    TFileChoices png;
    png.format = pfPng;
    EXPECT_TRUE(
        ExportPages(shorter, QStringLiteral("t"), omSizeFirst, pgAcrossFirst, png, dir.path())
            .stale.isEmpty());
}

}  // namespace
