// The JPEG encoder for pages: baseline, quality 100 with baseline quantisation forced,
// floating-point DCT, RGB input, everything else at libjpeg's defaults (JFIF, 2 × 2
// chroma subsampling, standard Huffman tables).
#pragma once

#include <QByteArray>
#include <QImage>
#include <cstddef>
#include <functional>
#include <memory>

#include "output/PageEncoder.h"

class TJpegEncoder : public TPageEncoder {
  public:
    // Called with the new size before the encoder's output buffer grows; what it throws
    // stands for an allocation that failed. Lets tests fail the growth inside the library
    // without running out of memory.
    using GrowthProbe = std::function<void(std::size_t bytes)>;

    // Without a probe, the program's encoder: nothing is called.
    explicit TJpegEncoder(GrowthProbe beforeBufferGrowth = {});
    ~TJpegEncoder() override;
    TJpegEncoder(const TJpegEncoder&) = delete;
    TJpegEncoder& operator=(const TJpegEncoder&) = delete;

    QString FormatName() const override;
    QString Extension() const override;

    // The JPEG file of the image; an empty array when the library fails. Images in 32-bit
    // RGB (Format_RGB32, ARGB32, RGBX8888, RGBA8888) and Format_RGB888 are read in place,
    // in their own byte order; others are converted to Format_RGB32 first. Alpha is
    // ignored. What the output buffer's growth throws (std::bad_alloc) is thrown here,
    // after the library has let go of the image.
    QByteArray Encode(const QImage& image) override;

    // A fresh encoder with the same probe.
    std::unique_ptr<TPageEncoder> Clone() const override;

  private:
    struct State;
    std::unique_ptr<State> state_;
};
