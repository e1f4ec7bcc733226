// The page files of an export run: the run's title, each page's file name in the chosen
// directory, and writing a page's bytes whole or not at all.
#pragma once

#include <QByteArray>
#include <QString>

#include "output/OutputTypes.h"

// The title of the run: the title field without leading and trailing characters of code 32
// and below (a full-width blank stays), or "無題" when nothing remains.
QString OutputTitle(const QString& titleField);

// The file name of page `number`: title, "_", number, "." and `extension` in the split
// modes; title, "." and `extension` in the others. "/", "\" and ":" in the title become
// their full-width forms, so the title stays one name inside the directory.
QString PageFileName(const QString& title, TOutputMode mode, int number, const QString& extension);

// Writes one encoded page to `path`, whole or not at all. Throws TabulonError "ファイル %s
// を作成できません" when the file cannot be written or `bytes` is empty (the encoder failed).
void WritePageFile(const QString& path, const QByteArray& bytes);
