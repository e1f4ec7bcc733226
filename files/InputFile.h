// Reading a whole input file (a work file or a CSV file) with the program's own messages.
#pragma once

#include <QByteArray>
#include <QString>

// The file's bytes. Throws TabulonError "ファイル %s は開けません" (with `shownName`) when it
// cannot be read, or the size message when it is larger than the program reads.
QByteArray ReadInputFile(const QString& path, const QString& shownName);
