// The PNG encoder for pages: 8-bit RGB, lossless, so a page file decodes to exactly the
// pixels drawn.
#pragma once

#include <QByteArray>
#include <QImage>
#include <memory>

#include "output/PageEncoder.h"

class TPngEncoder : public TPageEncoder {
  public:
    TPngEncoder() = default;

    QString FormatName() const override;
    QString Extension() const override;

    // The PNG file of the image; an empty array when the library fails. Format_RGB32 and
    // ARGB32 are read in place; others are converted to Format_RGB32 first. Alpha is
    // ignored. A failure of memory is thrown as std::bad_alloc after the library has let
    // go of the image.
    QByteArray Encode(const QImage& image) override;

    std::unique_ptr<TPageEncoder> Clone() const override;
};
