#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <optional>
#include <thread>
#include <utility>

#include "files/CsvImport.h"
#include "files/CsvReader.h"
#include "files/InputFile.h"
#include "files/WorkFileReader.h"
#include "files/WorkFileWriter.h"
#include "model/Limits.h"
#include "platform/Errors.h"
#include "platform/FileErrors.h"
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
    QString socketPath = dir.filePath(QStringLiteral("socket.csv"));
};

// Every reader of input files gives the same message and reason; a socket named like a table
// is refused.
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
        {socketPath, FileErrorReason(ENXIO, FileAction::Read, socketPath)},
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
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, QFile::encodeName(socketPath).constData(),
                 sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    for (const Case& c : cases) {
        for (const auto& [name, read] : readers) {
            SCOPED_TRACE(c.path.toStdString() + " / " + name);
            EXPECT_EQ(MessageOf([&read, path = c.path] { read(path); }, pipe),
                      QStringLiteral("ファイル %1 は開けません: %2").arg(c.path, c.reason));
        }
    }
    ::close(listener);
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

// Writes to the named pipe `path` in a thread of its own, as another program would, the
// pieces `next` gives until it gives an empty one or a write fails because the reader has
// gone. The pipe has its writer before the reader under test opens it: it is held open for
// reading meanwhile, so that the writer's open need not wait.
class PipeWriter {
  public:
    PipeWriter(const QString& path, std::function<QByteArray()> next)
        : holder_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)),
          fd_(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC)),
          thread_([fd = fd_, next] {
              // A reader that has gone makes the write fail rather than end the program.
              sigset_t pipeSignal;
              sigemptyset(&pipeSignal);
              sigaddset(&pipeSignal, SIGPIPE);
              pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
              for (QByteArray piece = next(); fd >= 0 && !piece.isEmpty(); piece = next())
                  if (::write(fd, piece.constData(), piece.size()) != piece.size()) break;
              if (fd >= 0) ::close(fd);
          }) {}
    // Once the reader is done: without the holder, a write that waits fails.
    ~PipeWriter() {
        if (holder_ >= 0) ::close(holder_);
        thread_.join();
    }
    PipeWriter(const PipeWriter&) = delete;
    PipeWriter& operator=(const PipeWriter&) = delete;

  private:
    int holder_;
    int fd_;
    std::thread thread_;
};

// A named pipe or a character device is read to its end, within the same limit as a file:
// what a writer sends arrives whole, an endless stream is stopped at the limit, a writer
// that falls silent is given up after the idle time (shortened here), and a pipe nothing
// writes to is empty.
TEST_F(InputFiles, APipeOrADeviceIsReadToItsEndWithinTheLimits) {
    const QByteArray csv = "a,b\r\n\x95\x5C,\"x y\"\r\n";
    std::atomic<bool> readerDone = false;
    struct Case {
        const char* name;
        QString path;
        std::function<QByteArray()> next;  // what the writer sends; none: no writer
        QString expected;                  // the message, or "read: " and the bytes
    };
    const auto read = [](const QByteArray& bytes) {
        return QStringLiteral("read: ") + QString::fromLatin1(bytes);
    };
    const Case cases[] = {
        {"a CSV in pieces", pipe,
         [&csv, at = qsizetype{0}]() mutable {
             const QByteArray piece = csv.mid(at, 7);
             at += 7;
             return piece;
         },
         read(csv)},
        {"no writer", pipe, {}, read({})},
        {"an empty device", QStringLiteral("/dev/null"), {}, read({})},
        {"an endless writer", pipe, [] { return QByteArray(256 * 1024, 'y'); },
         QStringLiteral("ファイル %1 は大きすぎます").arg(pipe)},
        {"an endless device",
         QStringLiteral("/dev/zero"),
         {},
         QStringLiteral("ファイル /dev/zero は大きすぎます")},
        {"a writer that falls silent", pipe,
         [&readerDone, n = 0]() mutable {
             if (n++ == 0) return QByteArray("a,b");
             while (!readerDone) std::this_thread::sleep_for(10ms);
             return QByteArray("\r\n");
         },
         QStringLiteral("ファイル %1 は開けません: 応答がありません").arg(pipe)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        readerDone = false;
        std::optional<PipeWriter> writer;
        if (c.next) writer.emplace(c.path, c.next);
        const QString outcome = MessageOf(
            [&c, &read] { throw TabulonError(read(ReadInputFile(c.path, c.path, 300ms))); }, c.path,
            20s);
        readerDone = true;
        writer.reset();
        EXPECT_EQ(outcome, c.expected);
    }
}

// Every reader takes a pipe nothing writes to at once, as the empty file it is: without a
// writer, nothing waits for the idle time.
TEST_F(InputFiles, APipeWithoutWriterIsReadAtOnceAsAnEmptyFile) {
    const QString empty = dir.filePath(QStringLiteral("empty.csv"));
    ASSERT_TRUE(WriteBytes(empty, ""));
    const std::pair<const char*, std::function<void(const QString&)>> readers[] = {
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
    for (const auto& [name, read] : readers) {
        SCOPED_TRACE(name);
        const QString fromFile = MessageOf([&read, &empty] { read(empty); });
        const QString fromPipe = MessageOf([&read, this] { read(pipe); }, pipe, 10s);
        EXPECT_EQ(QString(fromPipe).replace(pipe, empty), fromFile);
    }
}

// A work file arriving through a pipe reads as the same file does: the reader goes over it
// twice, and the pipe's bytes are kept for the second time.
TEST_F(InputFiles, AWorkFileThroughAPipeReadsAsTheFile) {
    const QString path = TestDataPath("worked-example/expected.tbn");
    const QByteArray bytes = ReadBytes(path);
    ASSERT_FALSE(bytes.isEmpty());
    TTable fromFile = FreshTable();
    ReadWorkFile(path, fromFile);
    TTable fromPipe = FreshTable();
    {
        PipeWriter writer(pipe, [bytes, sent = false]() mutable {
            return std::exchange(sent, true) ? QByteArray() : bytes;
        });
        ReadWorkFile(pipe, fromPipe);
    }
    EXPECT_EQ(WorkFileBytes(fromPipe), WorkFileBytes(fromFile));
}

}  // namespace
