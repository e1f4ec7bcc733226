#include "files/FieldQuoting.h"

#include <algorithm>

bool TFieldQuoting::NeedsQuotes(QStringView field) const {
    if (spaceAtAnEnd_ && !field.isEmpty() && (field.front() == u' ' || field.back() == u' '))
        return true;
    return std::any_of(field.begin(), field.end(), [this](QChar c) { return Quotes(c.unicode()); });
}

void TFieldQuoting::Append(QStringView field, QString& out) const {
    if (!NeedsQuotes(field)) {
        out += field;
        return;
    }
    out += u'"';
    qsizetype start = 0;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] != u'"') continue;
        out += field.sliced(start, i + 1 - start);
        out += u'"';
        start = i + 1;
    }
    out += field.sliced(start);
    out += u'"';
}
