#include "output/JpegWriter.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

void OnError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::longjmp(err->jump, 1);
}

void OnMessage(j_common_ptr) {}

}  // namespace

struct TJpegEncoder::State {
    jpeg_compress_struct cinfo{};
    ErrorManager err{};
    std::vector<JSAMPLE> row;
    unsigned char* buffer = nullptr;  // the memory destination's buffer
    unsigned long size = 0;
};

TJpegEncoder::TJpegEncoder() : state_(std::make_unique<State>()) {
    state_->cinfo.err = jpeg_std_error(&state_->err.pub);
    state_->err.pub.error_exit = OnError;
    state_->err.pub.output_message = OnMessage;
    jpeg_create_compress(&state_->cinfo);
}

TJpegEncoder::~TJpegEncoder() { jpeg_destroy_compress(&state_->cinfo); }

QByteArray TJpegEncoder::Encode(const QImage& source) {
    const QImage image =
        source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
            ? source
            : source.convertToFormat(QImage::Format_RGB32);
    jpeg_compress_struct& cinfo = state_->cinfo;
    // Everything the library may jump over lives in the state, outside this frame.
    state_->row.resize(static_cast<size_t>(image.width()) * 3);
    state_->buffer = nullptr;
    state_->size = 0;
    if (setjmp(state_->err.jump)) {
        jpeg_abort_compress(&cinfo);
        std::free(state_->buffer);
        state_->buffer = nullptr;
        return {};
    }
    jpeg_mem_dest(&cinfo, &state_->buffer, &state_->size);
    cinfo.image_width = static_cast<JDIMENSION>(image.width());
    cinfo.image_height = static_cast<JDIMENSION>(image.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    cinfo.dct_method = JDCT_FLOAT;
    jpeg_start_compress(&cinfo, TRUE);
    JSAMPLE* row = state_->row.data();
    while (cinfo.next_scanline < cinfo.image_height) {
        const auto* pixels = reinterpret_cast<const QRgb*>(
            image.constScanLine(static_cast<int>(cinfo.next_scanline)));
        for (int x = 0; x < image.width(); ++x) {
            row[3 * x] = static_cast<JSAMPLE>(qRed(pixels[x]));
            row[3 * x + 1] = static_cast<JSAMPLE>(qGreen(pixels[x]));
            row[3 * x + 2] = static_cast<JSAMPLE>(qBlue(pixels[x]));
        }
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    QByteArray out(reinterpret_cast<const char*>(state_->buffer),
                   static_cast<qsizetype>(state_->size));
    std::free(state_->buffer);
    state_->buffer = nullptr;
    return out;
}
