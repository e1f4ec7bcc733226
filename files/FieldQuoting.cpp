/*
 * Decides on quotes by scanning the whole field first, then appends it piece by piece.
 */
#include "files/FieldQuoting.h"

#include <algorithm>

bool TFieldQuoting::NeedsQuotes(QStringView field) const {
    // The emptiness test must precede front() and back(), which need a character.
    if (spaceAtAnEnd_ && !field.isEmpty() && (field.front() == u' ' || field.back() == u' '))
        return true;
    return std::any_of(field.begin(), field.end(), [this](QChar c) { return Quotes(c.unicode()); });
}

void TFieldQuoting::Append(QStringView field, QString& out) const {
    WritePieces(field, NeedsQuotes(field), [&out](QStringView piece) { out += piece; });
}
