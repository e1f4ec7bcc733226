#include "output/PngWriter.h"

#include <png.h>

#include <QSysInfo>
#include <csetjmp>
#include <exception>
#include <vector>

namespace {

// What the library's callbacks share with Encode. No exception may pass through the
// library's C frames: a write that fails keeps what it caught and stops the library
// through png_error, and Encode throws it again once the library has returned.
struct WriteState {
    QByteArray* out;
    std::exception_ptr error;
};

void OnWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* state = static_cast<WriteState*>(png_get_io_ptr(png));
    bool failed = false;
    try {
        state->out->append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
    } catch (...) {
        state->error = std::current_exception();
        failed = true;
    }
    if (failed) png_error(png, "write failed");
}

void OnFlush(png_structp) {}

void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void OnWarning(png_structp, png_const_charp) {}

// Runs the library over `image` (Format_RGB32 or ARGB32) into `out`. Kept apart from
// Encode so that no object with a destructor lives in the frame the library jumps to.
bool WritePng(const QImage& image, std::vector<png_bytep>& rows, WriteState& state) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &state, OnWrite, OnFlush);
    // Pages are mostly flat colour: the sub filter and a middle compression level keep
    // files small while leaving the time with the drawing.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_level(png, 3);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()),
                 static_cast<png_uint_32>(image.height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    // 0xAARRGGBB in a native 32-bit word: the fourth byte is dropped as it is read.
    if (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        png_set_bgr(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    } else {
        png_set_filler(png, 0, PNG_FILLER_BEFORE);
    }
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

QString TPngEncoder::FormatName() const { return QStringLiteral("PNG"); }

QString TPngEncoder::Extension() const { return QStringLiteral("png"); }

QByteArray TPngEncoder::Encode(const QImage& image) {
    if (image.isNull()) return {};
    QImage converted;
    const bool inPlace =
        image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32;
    if (!inPlace) {
        converted = image.convertToFormat(QImage::Format_RGB32);
        if (converted.isNull()) throw std::bad_alloc();
    }
    const QImage& source = inPlace ? image : converted;
    std::vector<png_bytep> rows(static_cast<size_t>(source.height()));
    for (int y = 0; y < source.height(); ++y)
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(source.constScanLine(y));
    QByteArray out;
    out.reserve(64 * 1024);
    WriteState state{&out, {}};
    const bool ok = WritePng(source, rows, state);
    if (state.error) std::rethrow_exception(state.error);
    if (!ok) return {};
    return out;
}

std::unique_ptr<TPageEncoder> TPngEncoder::Clone() const { return std::make_unique<TPngEncoder>(); }
