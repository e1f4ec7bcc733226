// The work file writer: the table as the exact lines of the work file, in code page 932.
#pragma once

#include <QByteArray>
#include <QString>

#include "model/Table.h"
#include "platform/Progress.h"

// The whole file: every line ends with CR LF. Characters without a code page 932 form
// become XML character references so that nothing typed is lost.
// `progress` is told the cells written of the cells in all.
QByteArray WorkFileBytes(const TTable& table, const TProgress& progress = {});

// Writes the file beside the target and renames it over the target only when everything
// was written, so a failed save leaves an existing file as it was. Throws TabulonError
// "ファイル %s を作成できません" or "ストリームへの書き込みエラー". `progress` is told the cells
// made of the cells in all, also while the bytes go to the disk; what it throws leaves the
// target as it was and no temporary file behind.
void WriteWorkFile(const TTable& table, const QString& path, const TProgress& progress = {});
