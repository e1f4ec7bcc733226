// Shows a block of cell texts in a test's failure message, line breaks and tabs visible.
#pragma once

#include <QString>
#include <string>
#include <vector>

inline std::string ShowTexts(const std::vector<std::vector<QString>>& rows) {
    std::string out = "{";
    for (const auto& row : rows) {
        out += "{";
        for (const QString& field : row) {
            QString shown = field;
            shown.replace(u'\r', QStringLiteral("\\r"))
                .replace(u'\n', QStringLiteral("\\n"))
                .replace(u'\t', QStringLiteral("\\t"));
            // Piece by piece: a literal + a temporary string sets off GCC 12's -Wrestrict at -O3.
            out += '[';
            out += shown.toStdString();
            out += ']';
        }
        out += "}";
    }
    return out + "}";
}
