// The pages an earlier run left beyond the last page of a new one: only pages the program
// recorded writing there, still as it wrote them; everything else in the folder, however it
// is named, is left alone. The record itself: tolerant, bounded, private.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <thread>

#include "output/OutputRun.h"
#include "output/PageFiles.h"
#include "output/PageRecord.h"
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

QStringList PageNames(const QString& title, int first, int last, const QString& extension) {
    QStringList names;
    for (int n = first; n <= last; ++n)
        names << QStringLiteral("%1_%2.%3").arg(title).arg(n).arg(extension);
    return names;
}

// Sets the file's modification time `seconds` away from what it is.
bool ShiftModified(const QString& path, int seconds) {
    QFile file(path);
    const QDateTime modified = QFileInfo(path).lastModified();
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(modified.addSecs(seconds), QFileDevice::FileModificationTime);
}

class Record : public ::testing::Test {
  protected:
    // Writes `names` into the folder and records them as a run of `title`, numbered in order.
    void WriteAndRecord(const QString& title, const QStringList& names,
                        const QString& extension = QStringLiteral("jpg")) {
        std::vector<QString> written;
        for (const QString& name : names) {
            ASSERT_TRUE(WriteBytes(dir.filePath(name), "page " + name.toUtf8()));
            written.push_back(dir.filePath(name));
        }
        RecordPages(record, dir.path(), title, extension,
                    RunPagesToRecord(dir.path(), written, {}));
    }
    std::vector<TRecordedPage> Recorded(const QString& title,
                                        const QString& extension = QStringLiteral("jpg")) const {
        return RecordedPages(record, dir.path(), title, extension);
    }
    QJsonArray Runs() const {
        return QJsonDocument::fromJson(ReadBytes(record))
            .object()
            .value(QStringLiteral("runs"))
            .toArray();
    }
    QTemporaryDir data;
    QTemporaryDir dir;
    QString record = data.filePath(QStringLiteral("tabulon/pages.json"));
};

// Which recorded pages are stale after a run of 5 that wrote pages 0 … 4 over a recorded
// run of 15: each page the user changed, replaced or removed since, and every file the
// record does not name, stays out, however much it looks like a page.
TEST_F(Record, StalePagesAreTheRecordedOnesBeyondTheRunStillAsWritten) {
    WriteAndRecord(QStringLiteral("t"),
                   PageNames(QStringLiteral("t"), 0, 14, QStringLiteral("jpg")));
    struct Change {
        const char* name;
        std::function<bool(const QString& path)> change;
    };
    const Change changes[] = {
        {"t_7.jpg", [](const QString& p) { return WriteBytes(p, "user's own, longer bytes"); }},
        {"t_8.jpg", [](const QString& p) { return ShiftModified(p, -3600); }},  // same size
        {"t_9.jpg", [](const QString& p) { return QFile::remove(p); }},
        {"t_10.jpg",
         [](const QString& p) { return QFile::remove(p) && QDir().mkdir(p); }},  // a folder now
        {"t_11.jpg",
         [this](const QString& p) {
             return QFile::rename(p, dir.filePath(QStringLiteral("kept.jpg"))) &&
                    QFile::link(dir.filePath(QStringLiteral("kept.jpg")), p);  // a link now
         }},
    };
    for (const Change& c : changes)
        ASSERT_TRUE(c.change(dir.filePath(QString::fromUtf8(c.name)))) << c.name;
    // Files never recorded, named as pages are.
    for (const char* name :
         {"t_20.jpg", "t_015.jpg", "t_99999999999999999999999.jpg", "IMG_0012.jpg"})
        ASSERT_TRUE(WriteBytes(dir.filePath(QString::fromUtf8(name)), "photo"));

    const std::vector<TRecordedPage> earlier = Recorded(QStringLiteral("t"));
    std::vector<QString> written;
    for (const QString& name : PageNames(QStringLiteral("t"), 0, 4, QStringLiteral("jpg"))) {
        ASSERT_TRUE(WriteBytes(dir.filePath(name), "new page"));
        written.push_back(dir.filePath(name));
    }
    const QStringList stale = StalePageFiles(dir.path(), earlier, 5, written);
    EXPECT_EQ(Names(stale), (QStringList{QStringLiteral("t_5.jpg"), QStringLiteral("t_6.jpg"),
                                         QStringLiteral("t_12.jpg"), QStringLiteral("t_13.jpg"),
                                         QStringLiteral("t_14.jpg")}))
        << "sorted by number";
    for (const QString& path : stale) EXPECT_EQ(QFileInfo(path).path(), dir.path());
    // The record names the run's title, extension and folder, under any spelling.
    EXPECT_TRUE(Recorded(QStringLiteral("T")).empty());
    EXPECT_TRUE(Recorded(QStringLiteral("t"), QStringLiteral("png")).empty());
    EXPECT_EQ(RecordedPages(record, dir.path() + QStringLiteral("/./"), QStringLiteral("t"),
                            QStringLiteral("jpg"))
                  .size(),
              static_cast<size_t>(stale.size()))
        << "the pages still as written";
    EXPECT_TRUE(
        RecordedPages(record, data.path(), QStringLiteral("t"), QStringLiteral("jpg")).empty());
}

TEST_F(Record, AMissingOrDamagedRecordMakesNothingStaleAndIsStartedAfresh) {
    const QStringList names = PageNames(QStringLiteral("t"), 0, 3, QStringLiteral("jpg"));
    WriteAndRecord(QStringLiteral("t"), names);
    ASSERT_EQ(Recorded(QStringLiteral("t")).size(), 4u);
    // Entries that would name real, unchanged pages, were they of the right shape.
    const auto entry = [&](const QString& name, const QJsonValue& number, int fields) {
        const QFileInfo info(dir.filePath(QStringLiteral("t_1.jpg")));
        QJsonArray a{name, number, info.size(), info.lastModified().toMSecsSinceEpoch()};
        while (a.size() > fields) a.removeLast();
        return a;
    };
    const QString up =
        QStringLiteral("../") + QFileInfo(dir.path()).fileName() + QStringLiteral("/t_1.jpg");
    const auto runOf = [&](const QJsonValue& page) {
        return QJsonDocument(
                   QJsonObject{{QStringLiteral("runs"),
                                QJsonArray{QJsonObject{
                                    {QStringLiteral("folder"), QDir(dir.path()).canonicalPath()},
                                    {QStringLiteral("title"), QStringLiteral("t")},
                                    {QStringLiteral("extension"), QStringLiteral("jpg")},
                                    {QStringLiteral("pages"), QJsonArray{page}}}}}})
            .toJson();
    };
    // The right shape holds: the wrong shapes below are refused for their shape alone.
    ASSERT_TRUE(WriteBytes(record, runOf(entry(QStringLiteral("t_1.jpg"), 1, 4))));
    ASSERT_EQ(Recorded(QStringLiteral("t")).size(), 1u);
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const QByteArray whole = ReadBytes(record);
    const Case cases[] = {
        {"empty", ""},
        {"not JSON", "\x89PNG\r\n\x1a\n garbage"},
        {"cut short", whole.left(whole.size() - 3)},
        {"an array", "[1, 2, 3]"},
        {"runs not a list", R"({"runs": {"folder": 1}})"},
        {"a run without its folder", QByteArray(whole).replace("folder", "place")},
        {"a number as text", runOf(entry(QStringLiteral("t_1.jpg"), QStringLiteral("1"), 4))},
        {"a field missing", runOf(entry(QStringLiteral("t_1.jpg"), 1, 3))},
        {"a page not a list", runOf(5)},
        {"a name leaving the folder", runOf(entry(up, 1, 4))},
        {"a negative number", runOf(entry(QStringLiteral("t_1.jpg"), -1, 4))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteBytes(record, c.bytes));
        EXPECT_TRUE(Recorded(QStringLiteral("t")).empty());
        // The next run writes a record that holds.
        WriteAndRecord(QStringLiteral("t"), names);
        EXPECT_EQ(Recorded(QStringLiteral("t")).size(), 4u);
    }
    QFile::remove(record);
    EXPECT_TRUE(Recorded(QStringLiteral("t")).empty());
    QDir(data.path()).removeRecursively();
    WriteAndRecord(QStringLiteral("t"), names);
    EXPECT_EQ(Recorded(QStringLiteral("t")).size(), 4u) << "the data folder is made";
    // Only its user reads or writes it.
    EXPECT_EQ(QFile::permissions(record) & QFile::Permissions(0x7077),
              QFile::ReadOwner | QFile::WriteOwner);
    // A record that cannot be written leaves the export's work as it was.
    QFile::remove(record);
    ASSERT_TRUE(QDir().mkpath(record));
    EXPECT_NO_THROW(WriteAndRecord(QStringLiteral("t"), names));
    EXPECT_TRUE(Recorded(QStringLiteral("t")).empty());
}

TEST_F(Record, KeepsTheNewestRunsAndABudgetOfPages) {
    // One page in each of more folders than the record keeps; the newest last.
    std::vector<std::unique_ptr<QTemporaryDir>> folders;
    for (int i = 0; i < kMaxRecordedRuns + 8; ++i) {
        folders.push_back(std::make_unique<QTemporaryDir>());
        const QString path = folders.back()->filePath(QStringLiteral("t_0.jpg"));
        ASSERT_TRUE(WriteBytes(path, "page"));
        RecordPages(record, folders.back()->path(), QStringLiteral("t"), QStringLiteral("jpg"),
                    RunPagesToRecord(folders.back()->path(), {path}, {}));
    }
    EXPECT_EQ(Runs().size(), kMaxRecordedRuns);
    for (size_t i = 0; i < folders.size(); ++i) {
        SCOPED_TRACE(i);
        const bool kept = i >= folders.size() - static_cast<size_t>(kMaxRecordedRuns);
        EXPECT_EQ(
            RecordedPages(record, folders[i]->path(), QStringLiteral("t"), QStringLiteral("jpg"))
                .size(),
            kept ? 1u : 0u);
    }
    // A run recorded again is the newest, once.
    RecordPages(record, folders.back()->path(), QStringLiteral("t"), QStringLiteral("jpg"), {});
    EXPECT_EQ(Runs().size(), kMaxRecordedRuns);

    // Pages beyond the budget are forgotten: the newest run's first pages are kept, then
    // the older runs that still fit.
    std::vector<TRecordedPage> many(static_cast<size_t>(kMaxRecordedPages) * 3 / 4);
    for (size_t n = 0; n < many.size(); ++n) {
        many[n].name = QStringLiteral("t_%1.jpg").arg(n);
        many[n].number = static_cast<std::int64_t>(n);
    }
    RecordPages(record, dir.path(), QStringLiteral("older"), QStringLiteral("jpg"), many);
    many.resize(static_cast<size_t>(kMaxRecordedPages) + 10);
    for (size_t n = 0; n < many.size(); ++n) {
        many[n].name = QStringLiteral("t_%1.jpg").arg(n);
        many[n].number = static_cast<std::int64_t>(n);
    }
    RecordPages(record, dir.path(), QStringLiteral("newer"), QStringLiteral("jpg"), many);
    const QJsonArray runs = Runs();
    ASSERT_EQ(runs.size(), 1);
    const QJsonArray kept = runs[0].toObject().value(QStringLiteral("pages")).toArray();
    EXPECT_EQ(kept.size(), kMaxRecordedPages);
    EXPECT_EQ(kept.first().toArray()[0].toString(), QStringLiteral("t_0.jpg"));
    EXPECT_LT(QFileInfo(record).size(), 64 << 20);
}

// Two programs recording at once: each write is whole, the last one stands, neither fails.
TEST_F(Record, WritersAtOnceLeaveAWholeRecord) {
    const QStringList names = PageNames(QStringLiteral("t"), 0, 2, QStringLiteral("jpg"));
    WriteAndRecord(QStringLiteral("t"), names);
    const std::vector<TRecordedPage> pages = Recorded(QStringLiteral("t"));
    ASSERT_EQ(pages.size(), 3u);
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w)
        writers.emplace_back([&, w] {
            for (int i = 0; i < 50; ++i) {
                RecordPages(record, dir.path(), QStringLiteral("w%1").arg(w), QStringLiteral("jpg"),
                            pages);
                (void)RecordedPages(record, dir.path(), QStringLiteral("t"), QStringLiteral("jpg"));
            }
        });
    for (std::thread& t : writers) t.join();
    const QJsonArray runs = Runs();
    ASSERT_GE(runs.size(), 1);
    for (int w = 0; w < 4; ++w) {
        const size_t n =
            RecordedPages(record, dir.path(), QStringLiteral("w%1").arg(w), QStringLiteral("jpg"))
                .size();
        EXPECT_TRUE(n == 0 || n == 3u) << n;
    }
    EXPECT_EQ(QDir(data.filePath(QStringLiteral("tabulon"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("pages.json")})
        << "no temporary file left";
}

// A page as recorded is the file's size and modification time as Qt reports them (records
// written before keep being matched), whatever the fraction of a second; only plain files.
TEST(PageOnDisk, IsTheFilesSizeAndModificationTimeInMilliseconds) {
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("p_0.jpg"));
    ASSERT_TRUE(WriteBytes(page, "twelve bytes"));
    const struct timespec times[] = {
        {0, 0}, {1, 999999999}, {1700000000, 123456789}, {-2, 500000000}, {4102444800, 1000000}};
    for (const struct timespec& t : times) {
        SCOPED_TRACE(testing::Message() << t.tv_sec << " s " << t.tv_nsec << " ns");
        const struct timespec both[] = {t, t};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(page).constData(), both, 0), 0);
        const std::optional<TRecordedPage> found =
            PageOnDisk(dir.path(), QStringLiteral("p_0.jpg"), 7);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->name, QStringLiteral("p_0.jpg"));
        EXPECT_EQ(found->number, 7);
        EXPECT_EQ(found->size, 12);
        EXPECT_EQ(found->modified, QFileInfo(page).lastModified().toMSecsSinceEpoch());
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    ASSERT_TRUE(QFile::link(page, dir.filePath(QStringLiteral("link.jpg"))));
    for (const char* name : {"folder", "link.jpg", "gone.jpg"})
        EXPECT_FALSE(PageOnDisk(dir.path(), QString::fromLatin1(name), 0)) << name;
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
        EXPECT_EQ(e.Message(),
                  QStringLiteral("ファイル %1 を削除できません: フォルダです").arg(folder));
    }
}

// Whole export runs over the record in the tests' own data folder.
class StaleExport : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { RegisterFontSubstitutes(); }
    // A size-first run of `pages` pages (one page a column) of `title`.
    TOutputResult Run(int pages, const QString& title = QStringLiteral("t"),
                      TFileChoices files = TFileChoices()) {
        return ExportPages(UniformTable(pages, 478, 1, 270), title, omSizeFirst, pgAcrossFirst,
                           files, dir.path());
    }
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }
    QTemporaryDir dir;
};

// A camera's folder: photos named as pages of the title would be are never offered, and
// stay as they are.
TEST_F(StaleExport, PhotosNamedLikePagesAreNeverOffered) {
    const QStringList photos = {QStringLiteral("IMG_0012.jpg"), QStringLiteral("IMG_0013.jpg"),
                                QStringLiteral("IMG_3.jpg"), QStringLiteral("IMG_0001.png")};
    for (const QString& name : photos)
        ASSERT_TRUE(WriteBytes(dir.filePath(name), "photo " + name.toUtf8()));
    const TOutputResult r = Run(3, QStringLiteral("IMG"));
    ASSERT_EQ(r.written.size(), 3u);
    EXPECT_TRUE(r.stale.isEmpty()) << Names(r.stale).join(u' ').toStdString();
    // Nor by a shorter run of the same title afterwards, nor by a padded one.
    EXPECT_EQ(Names(Run(1, QStringLiteral("IMG")).stale),
              (QStringList{QStringLiteral("IMG_1.jpg"), QStringLiteral("IMG_2.jpg")}));
    TFileChoices padded;
    padded.padNumbers = true;
    EXPECT_EQ(Run(1, QStringLiteral("IMG"), padded).stale.size(), 2);
    for (const QString& name : photos)
        EXPECT_EQ(ReadBytes(dir.filePath(name)), "photo " + name.toUtf8());
}

// Own pages: 5 pages, then 2 of the same title offer pages 2 … 4; a page the user changed
// is kept; what was not removed is offered again by the next run.
TEST_F(StaleExport, OwnPagesBeyondTheRunAreOfferedUnlessChanged) {
    ASSERT_EQ(Run(5).written.size(), 5u);
    EXPECT_EQ(Names(Run(2).stale), PageNames(QStringLiteral("t"), 2, 4, QStringLiteral("jpg")));
    EXPECT_EQ(Files(), PageNames(QStringLiteral("t"), 0, 4, QStringLiteral("jpg")))
        << "nothing removed";
    // Kept once, offered again.
    EXPECT_EQ(Names(Run(2).stale), PageNames(QStringLiteral("t"), 2, 4, QStringLiteral("jpg")));

    // The user edits page 3 and touches page 4 (same bytes, another time).
    ASSERT_TRUE(WriteBytes(dir.filePath(QStringLiteral("t_3.jpg")), "drawn over"));
    ASSERT_TRUE(ShiftModified(dir.filePath(QStringLiteral("t_4.jpg")), 60));
    const QByteArray touched = ReadBytes(dir.filePath(QStringLiteral("t_4.jpg")));
    const TOutputResult r = Run(2);
    EXPECT_EQ(Names(r.stale), QStringList{QStringLiteral("t_2.jpg")});
    RemovePageFiles(r.stale);
    EXPECT_EQ(Files(), (QStringList{QStringLiteral("t_0.jpg"), QStringLiteral("t_1.jpg"),
                                    QStringLiteral("t_3.jpg"), QStringLiteral("t_4.jpg")}));
    EXPECT_EQ(ReadBytes(dir.filePath(QStringLiteral("t_3.jpg"))), QByteArray("drawn over"));
    EXPECT_EQ(ReadBytes(dir.filePath(QStringLiteral("t_4.jpg"))), touched);
    // Nothing left over: nothing offered, the changed pages included.
    EXPECT_TRUE(Run(2).stale.isEmpty());
    EXPECT_TRUE(Run(1).stale == QStringList{dir.filePath(QStringLiteral("t_1.jpg"))});
}

// A run over a longer earlier one, padded and unpadded, reports the earlier run's pages
// beyond its own and touches none of them.
TEST_F(StaleExport, ARunReportsWhatAnEarlierLongerRunLeft) {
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
    // PNG pages of the same title are another format's files, and the one file of shrink
    // and as-is carries no number.
    TFileChoices png;
    png.format = pfPng;
    EXPECT_TRUE(
        ExportPages(shorter, QStringLiteral("t"), omSizeFirst, pgAcrossFirst, png, dir.path())
            .stale.isEmpty());
    for (TOutputMode mode : {omShrink, omAsIs})
        EXPECT_TRUE(ExportPages(shorter, QStringLiteral("t"), mode, pgAcrossFirst, TFileChoices(),
                                dir.path())
                        .stale.isEmpty());
    // The title as file names carry it: "a/b" and "a／b" write the same files.
    ASSERT_EQ(Run(4, QStringLiteral("a/b")).written.size(), 4u);
    EXPECT_EQ(Names(Run(2, QStringLiteral("a／b")).stale),
              (QStringList{QStringLiteral("a／b_2.jpg"), QStringLiteral("a／b_3.jpg")}));
}

// Pages written before a run failed or was stopped are known to the next run.
TEST_F(StaleExport, PagesOfAFailedOrStoppedRunAreKnown) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("t_5.jpg")));  // page 5 cannot be written
    EXPECT_THROW(Run(8), TabulonError);
    ASSERT_TRUE(QDir(dir.path()).rmdir(QStringLiteral("t_5.jpg")));
    EXPECT_EQ(Names(Run(2).stale), PageNames(QStringLiteral("t"), 2, 4, QStringLiteral("jpg")));

    QTemporaryDir other;
    const TOutputResult stopped = ExportPages(
        UniformTable(8, 478, 1, 270), QStringLiteral("s"), omSizeFirst, pgAcrossFirst,
        TFileChoices(), other.path(), [](std::int64_t done, std::int64_t) { return done < 6; });
    ASSERT_TRUE(stopped.cancelled);
    EXPECT_TRUE(stopped.stale.isEmpty());
    EXPECT_EQ(Names(ExportPages(UniformTable(4, 478, 1, 270), QStringLiteral("s"), omSizeFirst,
                                pgAcrossFirst, TFileChoices(), other.path())
                        .stale),
              PageNames(QStringLiteral("s"), 4, 5, QStringLiteral("jpg")));
}

}  // namespace
