// The JPEG encoder for pages: baseline, quality 100 with baseline quantisation forced,
// floating-point DCT, RGB input, everything else at libjpeg's defaults (JFIF, 2 × 2
// chroma subsampling, standard Huffman tables).
#pragma once

#include <QByteArray>
#include <QImage>
#include <memory>

class TJpegEncoder {
  public:
    TJpegEncoder();
    ~TJpegEncoder();
    TJpegEncoder(const TJpegEncoder&) = delete;
    TJpegEncoder& operator=(const TJpegEncoder&) = delete;

    // The JPEG file of the image; an empty array when the library fails. Images in 32-bit
    // RGB (Format_RGB32, ARGB32, RGBX8888, RGBA8888) and Format_RGB888 are read in place,
    // in their own byte order; others are converted to Format_RGB32 first. Alpha is
    // ignored. One encoder serves one thread at a time.
    QByteArray Encode(const QImage& image);

  private:
    struct State;
    std::unique_ptr<State> state_;
};
