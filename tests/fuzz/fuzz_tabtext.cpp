// The clipboard's tab-separated text. A block of cell texts written as copy writes it is
// read back as the same block (line breaks as cells hold them, CR LF); any text read and
// written again reads back the same; arbitrary text never crashes the reader, and no field
// it gives holds a line break other than CR LF.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/TabText.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

class Input {
  public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    int Byte() { return at_ < size_ ? data_[at_++] : 0; }
    int Below(int n) { return Byte() % n; }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Every CR and LF is part of a CR LF pair.
bool OnlyCrLfBreaks(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n')) return false;
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r')) return false;
    }
    return true;
}

// A lone CR or LF in a cell (a work file can hold one) goes to the clipboard as a line
// break and comes back as CR LF.
QString AsCellBreaks(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            out += QStringLiteral("\r\n");
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Texts built from the characters the format treats specially, and a few it does not.
QString CellText(Input& in) {
    static const char16_t* const pieces[] = {u"a", u"\t", u"\r\n", u"\r",    u"\n",   u"\"",  u" ",
                                             u"漢", u"\"\"", u",",    u"\u3000", u"x\"", u"\"y"};
    constexpr int kPieces = sizeof pieces / sizeof pieces[0];
    QString text;
    for (int n = in.Below(6); n > 0; --n) {
        const int pick = in.Below(kPieces + 2);
        if (pick == kPieces)
            text += QChar(u'\0');
        else if (pick == kPieces + 1)
            text += QChar(static_cast<char16_t>(0xD800 + in.Byte()));  // a lone surrogate
        else
            text += QString::fromUtf16(pieces[pick]);
    }
    return text;
}

void CheckReadable(const TTextRows& rows) {
    for (const auto& row : rows) {
        FUZZ_CHECK(!row.empty());
        for (const QString& field : row) FUZZ_CHECK(OnlyCrLfBreaks(field));
    }
    // What the reader gives is a block copy can write, so it survives another round.
    FUZZ_CHECK(ParseTabText(ToTabText(rows)) == rows);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Input in(data + 1, size - 1);
    switch (data[0] % 3) {
        case 0: {
            // A selection's texts, as copy writes them: a rectangle of at least one cell.
            const int cols = 1 + in.Below(5), rows = 1 + in.Below(5);
            TTextRows block(static_cast<size_t>(rows));
            for (auto& row : block)
                for (int c = 0; c < cols; ++c) row.push_back(CellText(in));
            TTextRows expected = block;
            for (auto& row : expected)
                for (QString& text : row) text = AsCellBreaks(text);
            const TTextRows back = ParseTabText(ToTabText(block));
            FUZZ_CHECK(back == expected);
            break;
        }
        case 1: {
            // Arbitrary UTF-16, as another program may put on the clipboard.
            QString text((static_cast<qsizetype>(size) - 1) / 2, Qt::Uninitialized);
            std::memcpy(text.data(), data + 1, static_cast<size_t>(text.size()) * 2);
            const TTextRows rows = ParseTabText(text);
            FUZZ_CHECK(rows.empty() == text.isEmpty());
            CheckReadable(rows);
            break;
        }
        default: {
            const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1),
                                                   static_cast<qsizetype>(size - 1));
            const TTextRows rows = ParseTabText(text);
            FUZZ_CHECK(rows.empty() == text.isEmpty());
            CheckReadable(rows);
            break;
        }
    }
    return 0;
}
