#include "files/Common.h"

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

// The plain character of the code at the start of `s` ("@#" already seen at s[0..1]) and
// the code's length, or 0.
struct CodeMatch {
    QStringView plain;
    qsizetype length = 0;
};

CodeMatch MatchCode(QStringView s) {
    for (const EscapeStep& step : kSteps)
        if (s.startsWith(step.code)) return {step.plain, step.code.size()};
    return {};
}

}  // namespace

// Both directions in one pass from left to right. That gives what running the nine steps
// one after the other would give: no two codes can overlap in a text (a code's only "@"
// opens it, and the pair's second half "@#10;" is no code of its own), no character a
// step writes belongs to a code or is a step's character, so no step ever finds what an
// earlier one wrote, and each finds its own matches left to right either way.
QString ConvertSpecialChars(const QString& text, bool toFile) {
    const char16_t* s = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    auto special = [toFile](char16_t c) {
        if (!toFile) return c == u'@';
        return c == u'&' || c == u'<' || c == u'>' || c == u'[' || c == u']' || c == u'%' ||
               c == u'*' || c == u'\t' || c == u'\r';
    };
    qsizetype i = 0;
    while (i < n && !special(s[i])) ++i;
    // Most texts hold nothing to convert and are shared, not copied.
    if (i == n) return text;
    QString out;
    out.reserve(toFile ? n + 16 : n);
    qsizetype copied = 0;
    for (; i < n; ++i) {
        if (!special(s[i])) continue;
        QStringView replacement;
        qsizetype length = 1;
        if (toFile) {
            if (s[i] == u'\r') {
                if (i + 1 == n || s[i + 1] != u'\n') continue;  // a lone CR stays
                length = 2;
            }
            for (const EscapeStep& step : kSteps)
                if (step.plain.front() == s[i]) {
                    replacement = step.code;
                    break;
                }
        } else {
            if (i + 1 == n || s[i + 1] != u'#') continue;
            const CodeMatch match = MatchCode(QStringView(s + i, n - i));
            if (match.length == 0) continue;
            replacement = match.plain;
            length = match.length;
        }
        out.append(QStringView(s + copied, i - copied));
        out.append(replacement);
        i += length - 1;
        copied = i + 1;
    }
    out.append(QStringView(s + copied, n - copied));
    return out;
}

QString BoolToYesNo(bool value) { return value ? QStringLiteral("yes") : QStringLiteral("no"); }

bool YesNoToBool(const QString& text) { return text == u"yes"; }
