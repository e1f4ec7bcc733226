#include "output/PdfDocument.h"

#include <QCoreApplication>
#include <cairo-pdf.h>
#include <cairo.h>

#include <QSize>
#include <new>

#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "platform/FileErrors.h"

namespace {

// Points per pixel: the pages are 96-dpi pictures, and a PDF point is 1/72 inch.
constexpr double kPointsPerPixel = 72.0 / 96.0;

// The width and height in a JPEG file's start-of-frame marker; an empty size when the
// data has none.
QSize JpegSize(const QByteArray& jpeg) {
    const auto* b = reinterpret_cast<const unsigned char*>(jpeg.constData());
    const qsizetype n = jpeg.size();
    if (n < 4 || b[0] != 0xFF || b[1] != 0xD8) return {};
    qsizetype i = 2;
    while (i + 4 <= n) {
        if (b[i] != 0xFF) return {};
        const unsigned char marker = b[i + 1];
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        const qsizetype length = (b[i + 2] << 8) | b[i + 3];
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            if (i + 9 > n) return {};
            return QSize((b[i + 7] << 8) | b[i + 8], (b[i + 5] << 8) | b[i + 6]);
        }
        i += 2 + length;
    }
    return {};
}

cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
    auto* file = static_cast<TAtomicFileWriter*>(closure);
    return file->Write(reinterpret_cast<const char*>(data), length) ? CAIRO_STATUS_SUCCESS
                                                                    : CAIRO_STATUS_WRITE_ERROR;
}

QString CannotCreateMessage(const QString& path) {
    return QCoreApplication::translate("PdfDocument", "ファイル %1 を作成できません").arg(path);
}

}  // namespace

struct TPdfDocument::State {
    State(const QString& path, TWriteCall write)
        : file(path, AtomicDurability::Synced, AtomicAccess::Shared, std::move(write)) {}
    TAtomicFileWriter file;
    cairo_surface_t* surface = nullptr;
    ~State() {
        if (surface) cairo_surface_destroy(surface);
    }
};

TPdfDocument::TPdfDocument(const QString& path, TWriteCall write, const QString& title)
    : state_(std::make_unique<State>(path, std::move(write))), path_(path) {
    if (!state_->file.Open()) CannotCreate();
    // The page size is set for each page before it is drawn.
    state_->surface = cairo_pdf_surface_create_for_stream(WriteToFile, &state_->file, 1, 1);
    Check(cairo_surface_status(state_->surface));
    // cairo takes UTF-8 and writes it as the PDF's text string.
    if (!title.isEmpty())
        cairo_pdf_surface_set_metadata(state_->surface, CAIRO_PDF_METADATA_TITLE,
                                       title.toUtf8().constData());
}

// A failure of the file says why; one of cairo's own (a page it cannot take) has no reason
// to add.
void TPdfDocument::CannotCreate() const {
    const TAtomicWrite& outcome = state_->file.Outcome();
    if (outcome.result == AtomicWriteResult::Ok) throw TabulonError(CannotCreateMessage(path_));
    throw TabulonError(WithReason(CannotCreateMessage(path_),
                                  FileErrorReason(outcome.systemError, FileAction::Create, path_)));
}

// cairo's status as the program's failures: memory, or the file that cannot be made.
void TPdfDocument::Check(int status) const {
    if (status == CAIRO_STATUS_NO_MEMORY) throw std::bad_alloc();
    if (status != CAIRO_STATUS_SUCCESS) CannotCreate();
}

// Without Finish the temporary file is discarded and the target stays as it was.
TPdfDocument::~TPdfDocument() = default;

void TPdfDocument::Put(std::int64_t, const QByteArray& jpeg) {
    const QSize size = JpegSize(jpeg);
    if (size.isEmpty()) CannotCreate();
    cairo_surface_t* pdf = state_->surface;
    cairo_pdf_surface_set_size(pdf, size.width() * kPointsPerPixel,
                               size.height() * kPointsPerPixel);
    // The image's pixels are never read: cairo embeds the JPEG data it carries as the
    // page's picture, byte for byte.
    cairo_surface_t* image =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.width(), size.height());
    cairo_status_t status = cairo_surface_status(image);
    if (status == CAIRO_STATUS_SUCCESS) {
        // cairo keeps the data with the image until the page has been written.
        auto* copy = new (std::nothrow) QByteArray(jpeg);
        status = copy ? cairo_surface_set_mime_data(
                            image, CAIRO_MIME_TYPE_JPEG,
                            reinterpret_cast<const unsigned char*>(copy->constData()),
                            static_cast<unsigned long>(copy->size()),
                            [](void* data) { delete static_cast<QByteArray*>(data); }, copy)
                      : CAIRO_STATUS_NO_MEMORY;
        if (copy && status != CAIRO_STATUS_SUCCESS) delete copy;
    }
    if (status == CAIRO_STATUS_SUCCESS) {
        cairo_t* cr = cairo_create(pdf);
        cairo_scale(cr, kPointsPerPixel, kPointsPerPixel);
        cairo_set_source_surface(cr, image, 0, 0);
        cairo_paint(cr);
        cairo_show_page(cr);
        status = cairo_status(cr);
        cairo_destroy(cr);
    }
    cairo_surface_destroy(image);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(pdf);
    Check(status);
}

void TPdfDocument::Finish() {
    cairo_surface_finish(state_->surface);
    Check(cairo_surface_status(state_->surface));
    if (!state_->file.Commit()) CannotCreate();
    written_.push_back(path_);
}
