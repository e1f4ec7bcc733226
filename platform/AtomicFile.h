// Writing a whole file so that a failure never leaves a damaged or half-written file
// behind: the bytes go to a temporary file beside the target, which replaces the target
// only when every byte was written.
#pragma once

#include <QByteArray>
#include <QString>

enum class AtomicWriteResult { Ok, CannotCreate, WriteFailed };

AtomicWriteResult WriteFileAtomically(const QString& path, const QByteArray& bytes);
