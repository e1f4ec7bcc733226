// Readable Qt values in test failure messages.
#pragma once

#include <QByteArray>
#include <QString>
#include <ostream>

// Overloads GoogleTest finds by argument type; byte arrays show their full size but at most 200
// bytes, percent-encoded.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray& b, std::ostream* os) {
    *os << "bytes(" << b.size() << ") \""
        << b.left(200).toPercentEncoding(" <>=\"/!?:;,.-_").constData() << '"';
}
