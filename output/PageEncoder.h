// The one interface every page format goes through: its name, the extension its files
// carry, and one page turned into the bytes of its file.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <memory>

class TPageEncoder {
  public:
    virtual ~TPageEncoder() = default;

    // The format's name as a person reads it ("JPEG").
    virtual QString FormatName() const = 0;
    // The extension of its files, without the dot ("jpg").
    virtual QString Extension() const = 0;

    // The file of one page; an empty array when the format's library cannot make it. A
    // failure of memory is thrown as std::bad_alloc. One encoder serves one thread at a
    // time.
    virtual QByteArray Encode(const QImage& page) = 0;

    // A new encoder of the same format and settings, for another thread.
    virtual std::unique_ptr<TPageEncoder> Clone() const = 0;
};
