// Where the encoded pages of an export run go, one at a time and in page order: a file for
// each page, or one document that holds them all.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

class TPageSink {
  public:
    virtual ~TPageSink() = default;

    // Takes the encoded page `number`; pages come in order from 0. Throws TabulonError when
    // it cannot be written (an empty array means the encoder failed).
    virtual void Put(std::int64_t number, const QByteArray& bytes) = 0;

    // Completes the run after its last page. A sink that is destroyed without it leaves
    // no partial file behind.
    virtual void Finish() = 0;

    // The files complete so far, in page order.
    virtual const std::vector<QString>& Written() const = 0;
};
