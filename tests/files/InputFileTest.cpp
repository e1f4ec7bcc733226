#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "files/CsvImport.h"
#include "files/CsvReader.h"
#include "files/InputFile.h"
#include "files/WorkFileReader.h"
#include "model/Limits.h"
#include "platform/Errors.h"
#include "tests/support/TestFiles.h"

namespace {

using namespace std::chrono_literals;

// The message `read` throws, or a note that it threw none. A read still waiting after
// `limit` is a failure; the pipe it waits on is then given a writer, so that the test ends.
QString MessageOf(const std::function<void()>& read, const QString& pipeToRelease = {},
                  std::chrono::seconds limit = 30s) {
    auto result = std::make_shared<std::promise<QString>>();
    std::future<QString> message = result->get_future();
    std::thread([read, result] {
        try {
            read();
            result->set_value(QStringLiteral("(read without a message)"));
        } catch (const TabulonError& e) {
            result->set_value(e.Message());
        } catch (...) {
            result->set_value(QStringLiteral("(another failure)"));
        }
    }).detach();
    if (message.wait_for(limit) == std::future_status::ready) return message.get();
    if (!pipeToRelease.isEmpty()) {
        const int fd = ::open(QFile::encodeName(pipeToRelease).constData(), O_WRONLY);
        if (fd >= 0) ::close(fd);
    }
    return QStringLiteral("(still reading after %1 s)").arg(limit.count());
}

class InputFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(WriteBytes(plain, "a,b\r\n"));
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    }
    QTemporaryDir dir;
    QString plain = dir.filePath(QStringLiteral("plain.csv"));
    QString folder = dir.filePath(QStringLiteral("folder.csv"));
    QString pipe = dir.filePath(QStringLiteral("pipe.csv"));
};

// Every reader of input files gives the same message and reason, and a pipe or a device
// named like a table is refused at once, not waited on: nothing writes to this pipe.
TEST_F(InputFiles, EveryReaderSaysWhyAFileCannotBeRead) {
    struct Case {
        QString path;
        QString reason;
    };
    const Case cases[] = {
        {dir.filePath(QStringLiteral("missing.csv")), QStringLiteral("ファイルがありません")},
        {dir.filePath(QStringLiteral("none/x.csv")), QStringLiteral("フォルダがありません")},
        {plain + QStringLiteral("/x.csv"),
         QStringLiteral("パスの途中にフォルダでないものがあります")},
        {folder, QStringLiteral("フォルダです")},
        {pipe, QStringLiteral("通常のファイルではありません")},
        {QStringLiteral("/dev/zero"), QStringLiteral("通常のファイルではありません")},
    };
    const std::pair<const char*, std::function<void(const QString&)>> readers[] = {
        {"whole file", [](const QString& p) { ReadInputFile(p, p); }},
        {"comma-text import",
         [](const QString& p) {
             TTable t = FreshTable();
             ImportCsvFile(p, t);
         }},
        {"standard CSV", [](const QString& p) { ReadCsvFile(p, TCsvReadOptions{}); }},
        {"work file",
         [](const QString& p) {
             TTable t = FreshTable();
             ReadWorkFile(p, t);
         }},
    };
    for (const Case& c : cases) {
        for (const auto& [name, read] : readers) {
            SCOPED_TRACE(c.path.toStdString() + " / " + name);
            EXPECT_EQ(MessageOf([&read, path = c.path] { read(path); }, pipe),
                      QStringLiteral("ファイル %1 は開けません: %2").arg(c.path, c.reason));
        }
    }
}

// A file that grows while it is read (here: made longer than the limit after it was
// opened, as a file being written by another program may be) is read no further than one
// byte past the limit and refused with the size message.
TEST_F(InputFiles, AFileGrowingPastTheLimitIsCutOffThere) {
    TInputFile file(plain, plain);
    ASSERT_EQ(file.Size(), 5);
    ASSERT_EQ(::truncate(QFile::encodeName(plain).constData(), Limits::kMaxFileBytes + 4096), 0);
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    qint64 total = 0;
    QString message;
    try {
        for (qint64 n = file.Read(buffer.data(), buffer.size()); n > 0;
             n = file.Read(buffer.data(), buffer.size()))
            total += n;
    } catch (const TabulonError& e) {
        message = e.Message();
    }
    EXPECT_EQ(message, QStringLiteral("ファイル %1 は大きすぎます").arg(plain));
    EXPECT_EQ(total, Limits::kMaxFileBytes) << "the byte past the limit throws";
    // Read again from the start, it is the same.
    file.Rewind();
    EXPECT_EQ(file.Read(buffer.data(), 3), 3);
    EXPECT_EQ(buffer.left(3), QByteArray("a,b"));
}

}  // namespace
