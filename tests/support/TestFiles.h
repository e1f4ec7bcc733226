// Small helpers the file tests share: reading and writing whole files and building
// work files from a few lines.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include "platform/Cp932.h"

inline QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QString TestDataPath(const char* relative) {
    return QStringLiteral(TABULON_TEST_DATA "/") + QString::fromUtf8(relative);
}

// A Shift_JIS work file whose Root holds `body` (given as text, encoded as code page 932).
inline QByteArray WorkFile(const QString& body) {
    return Cp932::Encode(
        QStringLiteral("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<Root>") + body +
        QStringLiteral("</Root>\r\n"));
}
