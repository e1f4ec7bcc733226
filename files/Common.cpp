#include "files/Common.h"

#include <algorithm>
#include <array>

namespace {

struct EscapeStep {
    QStringView plain;
    QStringView code;
};

// The order matters: "&" comes first both ways, so "@#38;#60;" decodes to "&#60;" only.
constexpr std::array<EscapeStep, 9> kSteps = {{
    {u"&", u"@#38;"},
    {u"<", u"@#60;"},
    {u">", u"@#62;"},
    {u"[", u"@#91;"},
    {u"]", u"@#93;"},
    {u"%", u"@#37;"},
    {u"*", u"@#42;"},
    {u"\t", u"@#09;"},
    {u"\r\n", u"@#13;@#10;"},
}};

// Replaces every occurrence of `from`, scanning left to right and continuing behind each
// match. Texts are held as whole characters, so a match always starts on a character.
QString ReplaceAll(const QString& text, QStringView from, QStringView to) {
    qsizetype pos = text.indexOf(from);
    if (pos < 0) return text;
    QString out;
    out.reserve(text.size() + 8);
    qsizetype start = 0;
    while (pos >= 0) {
        out.append(QStringView(text).mid(start, pos - start));
        out.append(to);
        start = pos + from.size();
        pos = text.indexOf(from, start);
    }
    out.append(QStringView(text).mid(start));
    return out;
}

}  // namespace

QString ConvertSpecialChars(const QString& text, bool toFile) {
    // Most texts hold nothing to convert: every code starts with "@", every step's
    // character is one of these.
    const bool nothingToDo = toFile ? std::none_of(text.begin(), text.end(),
                                                   [](QChar c) {
                                                       return c == u'&' || c == u'<' || c == u'>' ||
                                                              c == u'[' || c == u']' || c == u'%' ||
                                                              c == u'*' || c == u'\t' || c == u'\r';
                                                   })
                                    : !text.contains(u'@');
    if (nothingToDo) return text;
    QString result = text;
    for (const EscapeStep& step : kSteps)
        result = toFile ? ReplaceAll(result, step.plain, step.code)
                        : ReplaceAll(result, step.code, step.plain);
    return result;
}

QString BoolToYesNo(bool value) { return value ? QStringLiteral("yes") : QStringLiteral("no"); }

bool YesNoToBool(const QString& text) { return text == u"yes"; }
