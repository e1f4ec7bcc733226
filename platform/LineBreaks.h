// Line breaks as cell texts and the files around them have them: CR LF, a lone CR or a
// lone LF each end one line. The one splitter every reader of lines uses.
#pragma once

#include <QtGlobal>
#include <vector>

// The length of the line break that starts at `i`: 2 for CR LF, 1 for a lone CR or LF,
// 0 when `text[i]` starts none.
template <class View>
qsizetype LineBreakAt(const View& text, qsizetype i) {
    const auto c = text[i];
    if (c == u'\r') return i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
    return c == u'\n' ? 1 : 0;
}

// Calls `onLine(line)` for each line of `text` that a break ends, without its break, and
// returns where the text after the last break starts.
template <class View, class OnLine>
qsizetype ForEachEndedLine(View text, OnLine onLine) {
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = LineBreakAt(text, i);
        if (length == 0) {
            ++i;
            continue;
        }
        onLine(text.sliced(start, i - start));
        i += length;
        start = i;
    }
    return start;
}

// The lines of `text` (a QStringView or QByteArrayView), without their breaks. A text
// that ends in a break ends in an empty line; the empty text is one empty line.
template <class View>
std::vector<View> SplitLines(View text) {
    std::vector<View> lines;
    const qsizetype rest = ForEachEndedLine(text, [&](View line) { lines.push_back(line); });
    lines.push_back(text.sliced(rest));
    return lines;
}
