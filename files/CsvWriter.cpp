#include "files/CsvWriter.h"

#include "platform/AtomicFile.h"
#include "platform/Cp932.h"
#include "platform/Errors.h"

namespace {

bool NeedsQuotes(const QString& text) {
    if (text.isEmpty()) return false;
    if (text.front() == u' ' || text.back() == u' ') return true;
    for (QChar c : text) {
        switch (c.unicode()) {
            case u',':
            case u';':
            case u'\t':
            case u'"':
            case u'\r':
            case u'\n':
                return true;
            default:
                break;
        }
    }
    return false;
}

void AppendField(const QString& text, QString& out) {
    if (!NeedsQuotes(text)) {
        out += text;
        return;
    }
    out += u'"';
    for (QChar c : text) {
        if (c == u'"') out += u'"';
        out += c;
    }
    out += u'"';
}

[[noreturn]] void ThrowFirstUnencodable(const TTable& table) {
    for (int r = 1; r < table.Grid.RowCount(); ++r)
        for (int c = 1; c < table.Grid.ColCount(); ++c) {
            const QString& text = table.CellInfo[c][static_cast<size_t>(r)].Text;
            for (qsizetype i = 0; i < text.size(); ++i) {
                char32_t cp = text[i].unicode();
                qsizetype length = 1;
                if (text[i].isHighSurrogate() && i + 1 < text.size() &&
                    text[i + 1].isLowSurrogate()) {
                    cp = QChar::surrogateToUcs4(text[i], text[i + 1]);
                    length = 2;
                }
                if (!Cp932::CanEncode(cp))
                    throw TabulonError(
                        QStringLiteral(
                            "列 %1 行 %2 のセルの文字「%3」(U+%4) は Shift_JIS で書けません")
                            .arg(c)
                            .arg(r)
                            .arg(text.mid(i, length))
                            .arg(QString::number(static_cast<uint>(cp), 16).toUpper(), 4, u'0'));
                i += length - 1;
            }
        }
    throw TabulonError(QStringLiteral("Shift_JIS で書けない文字があります"));
}

}  // namespace

QByteArray CsvBytes(const TTable& table, TCsvOutputEncoding encoding) {
    const bool utf8 = encoding == TCsvOutputEncoding::Utf8;
    QByteArray out;
    if (utf8) out = QByteArrayLiteral("\xEF\xBB\xBF");
    // Records are gathered as text and encoded a block at a time: few conversions, and
    // never a second copy of the whole file as text.
    QString block;
    std::vector<char32_t> unmappable;
    auto flush = [&] {
        if (utf8) {
            out += block.toUtf8();
        } else {
            out += Cp932::Encode(block, &unmappable);
            if (!unmappable.empty()) ThrowFirstUnencodable(table);
        }
        block.resize(0);
    };
    const int cols = table.Grid.ColCount();
    for (int r = 1; r < table.Grid.RowCount(); ++r) {
        for (int c = 1; c < cols; ++c) {
            if (c > 1) block += u',';
            AppendField(table.CellInfo[c][static_cast<size_t>(r)].Text, block);
        }
        block += u"\r\n";
        if (block.size() >= 1 << 16) flush();
    }
    flush();
    return out;
}

void WriteCsvFile(const TTable& table, const QString& path, TCsvOutputEncoding encoding) {
    WriteDocumentFile(path, CsvBytes(table, encoding));
}
