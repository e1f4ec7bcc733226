// Reads back a JPEG file's headers and pixels for the tests.
#pragma once

#include <jpeglib.h>

#include <QByteArray>
#include <QImage>
#include <csetjmp>
#include <cstdio>
#include <utility>

// Decodes a JPEG held in memory with libjpeg and reports facts from its headers together with its
// pixels as RGB. ProbeJpeg fills the result in stages: header fields, sampling factors and
// quantisation tables first, then the scanlines. A fatal libjpeg error at any stage after the jump
// point is set goes through OnError back into ProbeJpeg, and the caller gets a default result with
// ok false. Decoder, error record and result are statics, so one call must end before another
// begins.
struct JpegProbe {
    bool ok = false;
    int width = 0, height = 0, components = 0;
    bool progressive = false, jfif = false, allQuantisationOnes = false;
    std::pair<int, int> samplingY, samplingChroma;
    QImage image;
};

namespace jpeg_probe_detail {
struct Err {
    // Must stay the first member: OnError casts the jpeg_error_mgr pointer that libjpeg holds back
    // to Err.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};
inline void OnError(j_common_ptr c) { std::longjmp(reinterpret_cast<Err*>(c->err)->jump, 1); }
inline void OnMessage(j_common_ptr) {}
}  // namespace jpeg_probe_detail

inline JpegProbe ProbeJpeg(const QByteArray& bytes) {
    using namespace jpeg_probe_detail;
    static JpegProbe probe;  // outside the frame that may be jumped over
    probe = JpegProbe();
    static jpeg_decompress_struct cinfo;
    static Err err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.output_message = OnMessage;
    jpeg_create_decompress(&cinfo);
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return JpegProbe();
    }
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    probe.width = static_cast<int>(cinfo.image_width);
    probe.height = static_cast<int>(cinfo.image_height);
    probe.components = cinfo.num_components;
    probe.progressive = cinfo.progressive_mode;
    probe.jfif = cinfo.saw_JFIF_marker;
    probe.samplingY = {cinfo.comp_info[0].h_samp_factor, cinfo.comp_info[0].v_samp_factor};
    if (cinfo.num_components == 3)
        probe.samplingChroma = {cinfo.comp_info[1].h_samp_factor, cinfo.comp_info[1].v_samp_factor};
    probe.allQuantisationOnes = true;
    // Slots 0 and 1 must both hold a table for the flag to stay true; a file that defines only
    // table 0 gives false.
    for (int t = 0; t < 2; ++t) {
        if (!cinfo.quant_tbl_ptrs[t]) {
            probe.allQuantisationOnes = false;
            continue;
        }
        for (int i = 0; i < DCTSIZE2; ++i)
            if (cinfo.quant_tbl_ptrs[t]->quantval[i] != 1) probe.allQuantisationOnes = false;
    }
    // Comes after jpeg_read_header, which sets a default here, and before jpeg_start_decompress;
    // three bytes a pixel then match Format_RGB888.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    probe.image = QImage(probe.width, probe.height, QImage::Format_RGB888);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = probe.image.scanLine(static_cast<int>(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    probe.ok = true;
    return probe;
}
