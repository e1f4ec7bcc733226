// Reading an input file (a work file or a CSV file) with the program's own messages. Only a
// regular file is read, and never more than the program takes, whatever the file does
// meanwhile: a pipe or a device named like a table is refused at once rather than waited on,
// and a file that grows while it is read is cut off at the limit.
#pragma once

#include <QByteArray>
#include <QString>

class TInputFile {
  public:
    // Opens `path`. Throws TabulonError "ファイル %s は開けません" (with `shownName`) followed
    // by the reason when it cannot be opened or is not a regular file, or the size message
    // when it is larger than the program reads.
    TInputFile(const QString& path, const QString& shownName);
    ~TInputFile();
    TInputFile(const TInputFile&) = delete;
    TInputFile& operator=(const TInputFile&) = delete;

    // The size when the file was opened.
    qint64 Size() const { return size_; }
    // The next bytes, at most `size` of them; 0 at the end. Throws the open message with the
    // reason when the file cannot be read, and the size message as soon as more than the
    // limit has been read since the start.
    qint64 Read(char* data, qint64 size);
    // Back to the start.
    void Rewind();

  private:
    [[noreturn]] void Fail(int error) const;

    int fd_ = -1;
    QString path_;
    QString shownName_;
    qint64 size_ = 0;
    qint64 read_ = 0;
};

// The file's bytes, with the messages above.
QByteArray ReadInputFile(const QString& path, const QString& shownName);
