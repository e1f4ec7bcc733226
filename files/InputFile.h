// Reading an input file (a work file or a CSV file) with the program's own messages, never
// more than the program takes, whatever the file does meanwhile: a file that grows while it
// is read is cut off at the limit. A pipe or a character device (a shell's `<(command)`, a
// named pipe) is read to its end when opened, within the same limit; one that stays silent
// for too long is given up rather than waited on for ever. Other kinds (a socket, a block
// device) are refused.
#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>

// How long a pipe may send nothing before it is given up.
constexpr std::chrono::milliseconds kInputStreamIdleTimeout = std::chrono::seconds(30);

class TInputFile {
  public:
    // Opens `path`; a pipe or a character device is read to its end here. Throws
    // TabulonError "ファイル %s は開けません" (with `shownName`) followed by the reason when
    // it cannot be opened or read, is of another kind, or is a pipe that sent nothing for
    // `idleTimeout`; or the size message when it is larger than the program reads.
    TInputFile(const QString& path, const QString& shownName,
               std::chrono::milliseconds idleTimeout = kInputStreamIdleTimeout);
    ~TInputFile();
    TInputFile(const TInputFile&) = delete;
    TInputFile& operator=(const TInputFile&) = delete;

    // The size when the file was opened (of a pipe: all it sent).
    qint64 Size() const { return size_; }
    // The next bytes, at most `size` of them; 0 at the end. Throws the open message with the
    // reason when the file cannot be read, and the size message as soon as more than the
    // limit has been read since the start.
    qint64 Read(char* data, qint64 size);
    // Back to the start.
    void Rewind();

  private:
    [[noreturn]] void Fail(int error) const;
    void ReadStream(std::chrono::milliseconds idleTimeout);

    int fd_ = -1;
    QString path_;
    QString shownName_;
    qint64 size_ = 0;
    qint64 read_ = 0;
    // What a pipe or a device sent, served by Read and read again after Rewind.
    bool isStream_ = false;
    QByteArray streamed_;
};

// The file's bytes, with the messages above.
QByteArray ReadInputFile(const QString& path, const QString& shownName,
                         std::chrono::milliseconds idleTimeout = kInputStreamIdleTimeout);
