// The work file writer: the table as the exact lines of the work file, in code page 932.
#pragma once

#include <QByteArray>
#include <QString>

#include "model/Table.h"

// The whole file: every line ends with CR LF. Characters without a code page 932 form
// become XML character references so that nothing typed is lost.
QByteArray WorkFileBytes(const TTable& table);

// Writes the file beside the target and renames it over the target only when everything
// was written, so a failed save leaves an existing file as it was. Throws TabulonError
// "ファイル %s を作成できません" or "ストリームへの書き込みエラー".
void WriteWorkFile(const TTable& table, const QString& path);
