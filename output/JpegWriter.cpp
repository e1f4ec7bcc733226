#include "output/JpegWriter.h"

#include <jpeglib.h>

#include <QSysInfo>
#include <csetjmp>
#include <exception>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// Leaves the library for the setjmp in Compress. Only C frames and callbacks that have no
// object left to destroy lie in between.
void OnError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::longjmp(err->jump, 1);
}

void OnMessage(j_common_ptr) {}

// Runs the library over `rows`, `width` pixels of `space` each, into the destination of
// `cinfo`; false when the library failed. What the jump may pass over lives outside this
// frame, and nothing in it changes once the jump is set.
bool Compress(jpeg_compress_struct& cinfo, ErrorManager& err, const std::vector<JSAMPROW>& rows,
              JDIMENSION width, J_COLOR_SPACE space, int components) {
    if (setjmp(err.jump)) {
        jpeg_abort_compress(&cinfo);
        return false;
    }
    cinfo.image_width = width;
    cinfo.image_height = static_cast<JDIMENSION>(rows.size());
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    cinfo.dct_method = JDCT_FLOAT;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height)
        jpeg_write_scanlines(&cinfo, const_cast<JSAMPARRAY>(rows.data()) + cinfo.next_scanline,
                             cinfo.image_height - cinfo.next_scanline);
    jpeg_finish_compress(&cinfo);
    return true;
}

// A destination that appends to a buffer of our own, grown as the library fills it. The
// buffer belongs to the encoder, never to the library, so an error at any point leaves
// nothing to free and nothing freed twice; its capacity is kept for the next image.
// No exception may pass through the library's C frames: a callback that fails keeps what
// it caught in `error` and stops the library through its error exit, and Encode throws
// it again once the library has returned.
struct BufferDestination {
    jpeg_destination_mgr pub;
    std::vector<JOCTET> bytes;
    size_t used = 0;  // bytes complete before the library's current free space
    std::exception_ptr error;
    TJpegEncoder::GrowthProbe beforeGrowth;  // empty in the program

    static BufferDestination& Of(j_compress_ptr cinfo) {
        return *reinterpret_cast<BufferDestination*>(cinfo->dest);
    }
    void Offer() {
        pub.next_output_byte = bytes.data() + used;
        pub.free_in_buffer = bytes.size() - used;
    }
    void Resize(size_t size) {
        if (beforeGrowth) beforeGrowth(size);
        bytes.resize(size);
    }
    // Runs `step` with everything it throws caught; a failure ends the library's work.
    template <class Step>
    static void Guarded(j_compress_ptr cinfo, Step step) {
        BufferDestination& d = Of(cinfo);
        bool failed = false;
        try {
            step(d);
        } catch (...) {
            d.error = std::current_exception();
            failed = true;
        }
        // Outside the handler, so that the jump leaves no exception half-handled.
        if (failed) cinfo->err->error_exit(reinterpret_cast<j_common_ptr>(cinfo));
    }
    static void Init(j_compress_ptr cinfo) {
        Guarded(cinfo, [](BufferDestination& d) {
            d.used = 0;
            if (d.bytes.size() < 65536) d.Resize(65536);
            d.Offer();
        });
    }
    // Called when the free space is used up: all of it is now complete.
    static boolean Grow(j_compress_ptr cinfo) {
        Guarded(cinfo, [](BufferDestination& d) {
            const size_t size = d.bytes.size();
            d.Resize(size * 2);
            d.used = size;
            d.Offer();
        });
        return TRUE;
    }
    static void Term(j_compress_ptr cinfo) {
        Guarded(cinfo,
                [](BufferDestination& d) { d.used = d.bytes.size() - d.pub.free_in_buffer; });
    }
};

// The libjpeg colour space that reads a row of `format` as it lies in memory, with its
// bytes per pixel; JCS_UNKNOWN when the format must be converted first.
std::pair<J_COLOR_SPACE, int> InPlaceColorSpace(QImage::Format format) {
    switch (format) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
            // 0xAARRGGBB in a native 32-bit word.
            return {QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRX : JCS_EXT_XRGB, 4};
        case QImage::Format_RGBX8888:
        case QImage::Format_RGBA8888:
            return {JCS_EXT_RGBX, 4};
        case QImage::Format_RGB888:
            return {JCS_RGB, 3};
        default:
            return {JCS_UNKNOWN, 0};
    }
}

}  // namespace

struct TJpegEncoder::State {
    jpeg_compress_struct cinfo{};
    ErrorManager err{};
    BufferDestination dest{};
    QImage converted;            // the image in a readable format, when it had to change
    std::vector<JSAMPROW> rows;  // one pointer per image row, into the image's own memory
};

TJpegEncoder::TJpegEncoder(GrowthProbe beforeBufferGrowth) : state_(std::make_unique<State>()) {
    state_->dest.beforeGrowth = std::move(beforeBufferGrowth);
    state_->cinfo.err = jpeg_std_error(&state_->err.pub);
    state_->err.pub.error_exit = OnError;
    state_->err.pub.output_message = OnMessage;
    jpeg_create_compress(&state_->cinfo);
    state_->dest.pub.init_destination = BufferDestination::Init;
    state_->dest.pub.empty_output_buffer = BufferDestination::Grow;
    state_->dest.pub.term_destination = BufferDestination::Term;
    state_->cinfo.dest = &state_->dest.pub;
}

TJpegEncoder::~TJpegEncoder() { jpeg_destroy_compress(&state_->cinfo); }

QString TJpegEncoder::FormatName() const { return QStringLiteral("JPEG"); }

QString TJpegEncoder::Extension() const { return QStringLiteral("jpg"); }

std::unique_ptr<TPageEncoder> TJpegEncoder::Clone() const {
    return std::make_unique<TJpegEncoder>(state_->dest.beforeGrowth);
}

QByteArray TJpegEncoder::Encode(const QImage& source) {
    State& s = *state_;
    auto [space, components] = InPlaceColorSpace(source.format());
    const QImage* image = &source;
    if (space == JCS_UNKNOWN) {
        s.converted = source.convertToFormat(QImage::Format_RGB32);
        image = &s.converted;
        std::tie(space, components) = InPlaceColorSpace(s.converted.format());
    }
    if (image->isNull()) return {};
    s.rows.resize(static_cast<size_t>(image->height()));
    for (int y = 0; y < image->height(); ++y)
        // The library only reads the rows it is given.
        s.rows[static_cast<size_t>(y)] = const_cast<JSAMPROW>(image->constScanLine(y));
    s.dest.error = nullptr;
    const bool compressed = Compress(s.cinfo, s.err, s.rows,
                                     static_cast<JDIMENSION>(image->width()), space, components);
    s.converted = QImage();
    if (!compressed) {
        if (s.dest.error) std::rethrow_exception(std::exchange(s.dest.error, nullptr));
        return {};
    }
    return QByteArray(reinterpret_cast<const char*>(s.dest.bytes.data()),
                      static_cast<qsizetype>(s.dest.used));
}
