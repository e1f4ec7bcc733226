// Where the pages of a run go: JPEG files named from the title in the chosen directory,
// or the preview's page list.
#pragma once

#include <QImage>
#include <QString>
#include <vector>

#include "output/JpegWriter.h"
#include "output/OutputTypes.h"

// The title of the run: the title field without leading and trailing characters of code 32
// and below (a full-width blank stays), or "無題" when nothing remains.
QString OutputTitle(const QString& titleField);

// The file name of page `number`: title, "_", number and ".jpg" in the split modes;
// title and ".jpg" in the others. "/", "\" and ":" in the title become their full-width
// forms, so the title stays one name inside the directory.
QString PageFileName(const QString& title, TOutputMode mode, int number);

// Everything one run needs to hand on its pages.
struct TOutputRun {
    TOutputTarget target = otFiles;
    TOutputMode mode = omFrameFirst;
    QString directory;                        // export runs only
    QString title;                            // as OutputTitle gives it
    std::vector<QImage>* pageList = nullptr;  // preview runs only
    TJpegEncoder encoder;                     // one encoder for the whole run
    std::vector<QString> written;             // the files written so far, in order
};

// Writes one encoded page to `path`, whole or not at all. Throws TabulonError "ファイル %s
// を作成できません" when the file cannot be written or `jpeg` is empty (the encoder failed).
void WritePageFile(const QString& path, const QByteArray& jpeg);

// Encodes and writes the page (otFiles) or appends it to the page list (otPreview).
// Throws TabulonError "ファイル %s を作成できません" when the file cannot be written;
// files written before stay.
void EmitPage(const QImage& page, int number, TOutputRun& run);
