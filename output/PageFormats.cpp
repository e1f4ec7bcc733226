/*
 * Holds the table of page formats and finds a row by format value or command-line name. Each row
 * carries the function that makes its encoder, so callers need not know the encoder classes.
 */
#include "output/PageFormats.h"

#include <array>

#include "output/JpegWriter.h"
#include "output/OutputRun.h"
#include "output/PngWriter.h"

namespace {

std::unique_ptr<TPageEncoder> MakeJpeg(const TExportFaultPoints* faults) {
    if (faults) return std::make_unique<TJpegEncoder>(faults->beforeBufferGrowth);
    return std::make_unique<TJpegEncoder>();
}

std::unique_ptr<TPageEncoder> MakePng(const TExportFaultPoints*) {
    return std::make_unique<TPngEncoder>();
}

// The PDF document embeds each page as its JPEG file.
constexpr std::array<TPageFormatInfo, 3> kFormats{{
    {pfJpeg, u"JPEG", u"jpeg", false, MakeJpeg},
    {pfPng, u"PNG", u"png", false, MakePng},
    {pfPdf, u"PDF", u"pdf", true, MakeJpeg},
}};

}  // namespace

std::span<const TPageFormatInfo> PageFormats() { return kFormats; }

const TPageFormatInfo& PageFormatOf(TPageFormat format) {
    for (const TPageFormatInfo& info : kFormats)
        if (info.format == format) return info;
    // A value outside the table, such as an outdated remembered choice, gets JPEG, the first row.
    return kFormats.front();
}

const TPageFormatInfo* PageFormatNamed(QStringView commandName) {
    // The comparison is case-sensitive: "jpeg" is found, "JPEG" is not.
    for (const TPageFormatInfo& info : kFormats)
        if (commandName == QStringView(info.commandName)) return &info;
    return nullptr;
}
