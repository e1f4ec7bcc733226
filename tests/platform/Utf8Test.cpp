/*
 * Checks the UTF-8 helpers against Qt's own decoder and encoder and against fixed tables. The scan
 * cases give the place of the first invalid sequence and two flags, and Qt has to agree on whether
 * there is an error. The other tests cover encoded lengths, writing into a buffer, stepping back
 * to the start of a character, and decoding.
 */
#include <gtest/gtest.h>

#include <QStringDecoder>

#include "platform/Utf8.h"

namespace {

bool QtFindsError(QByteArrayView bytes) {
    // Stateless makes a sequence cut short at the end an error, where it would otherwise be kept
    // for the next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoded for its effect on hasError(); the text itself is not needed.
    const QString text = decoder.decode(bytes);
    return decoder.hasError();
}

struct ScanCase {
    const char* name;
    QByteArray bytes;
    // The offset of the first byte of the first invalid sequence, or -1 when there is none.
    qsizetype invalidAt;
    // False as soon as a byte above 0x7F turns up, even an invalid one.
    bool ascii;
    // True when a complete sequence of three or four bytes comes before any error. A broken one
    // does not count: "\xED\xA0\x80" leaves it false.
    bool wide;
};

// GoogleTest finds this through the type's namespace and prints the case's name in place of its
// bytes.
void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

class Utf8Scan : public ::testing::TestWithParam<ScanCase> {};

// The check finds what Qt's decoder finds, and the invalid sequence it names is the first:
// the bytes before it decode without error.
TEST_P(Utf8Scan, AgreesWithQtsDecoderAndNamesTheFirstInvalidSequence) {
    const ScanCase& c = GetParam();
    const Utf8::TScan scan = Utf8::Scan(c.bytes);
    EXPECT_EQ(scan.invalidAt, c.invalidAt);
    EXPECT_EQ(scan.ascii, c.ascii);
    EXPECT_EQ(scan.wide, c.wide);
    EXPECT_EQ(QtFindsError(c.bytes), c.invalidAt >= 0);
    if (c.invalidAt >= 0) {
        EXPECT_FALSE(QtFindsError(QByteArrayView(c.bytes).first(c.invalidAt)));
    }
}

// The invalid rows sit just outside the valid ranges: "\xC1\xBF" spells U+007F in two bytes,
// "\xED\xA0\x80" would be the surrogate U+D800, and "\xF4\x90\x80\x80" would be U+110000, one past
// the last code point. In the last row, 16 digits, 2 bytes of "é" and 3 letters put the error at
// 21.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Scan,
    ::testing::Values(ScanCase{"Empty", "", -1, true, false},
                      ScanCase{"LongAscii", "field one,field two\r\n", -1, true, false},
                      ScanCase{"TwoBytes", "caf\xC3\xA9", -1, false, false},
                      ScanCase{"LowestAndHighestTwoBytes", "\xC2\x80\xDF\xBF", -1, false, false},
                      ScanCase{"ThreeBytes", "\xE8\xA1\xA8", -1, false, true},
                      ScanCase{"LowestThreeBytes", "\xE0\xA0\x80", -1, false, true},
                      ScanCase{"NonCharacterIsValid", "\xEF\xBF\xBE", -1, false, true},
                      ScanCase{"FourBytes", "\xF0\x9F\x98\x80", -1, false, true},
                      ScanCase{"HighestCodePoint", "\xF4\x8F\xBF\xBF", -1, false, true},
                      ScanCase{"OverlongTwoBytes", "a\xC0\xAF", 1, false, false},
                      ScanCase{"OverlongC1", "\xC1\xBF", 0, false, false},
                      ScanCase{"OverlongThreeBytes", "\xE0\x9F\xBF", 0, false, false},
                      ScanCase{"OverlongFourBytes", "\xF0\x8F\xBF\xBF", 0, false, false},
                      ScanCase{"HighSurrogate", "\xED\xA0\x80", 0, false, false},
                      ScanCase{"LowSurrogate", "\xED\xBF\xBF", 0, false, false},
                      ScanCase{"PastTheLastCodePoint", "\xF4\x90\x80\x80", 0, false, false},
                      ScanCase{"NoSuchLeadByte", "\xF5\x80\x80\x80", 0, false, false},
                      ScanCase{"LoneContinuationByte", "ab\x80", 2, false, false},
                      ScanCase{"ByteNeverInUtf8", "\xE3\x81\x82\xFF", 3, false, true},
                      ScanCase{"CutShortAtTheEnd", "x\xE3\x81", 1, false, false},
                      ScanCase{"CutShortBeforeAscii",
                               "\xE3\x81"
                               "A",
                               0, false, false},
                      ScanCase{"FourBytesCutShort", "\xF0\x9F\x98", 0, false, false},
                      // Past the eight-byte steps over ASCII, the position is still the exact byte.
                      ScanCase{"InvalidAfterLongAscii", "0123456789abcdef\xC3\xA9xyz\xC0\x80", 21,
                               false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8, CodePointBytesAreWhatQtsEncoderWrites) {
    // Both sides of each change in length: 0x7F takes one byte and 0x80 two, 0x7FF two and 0x800
    // three, 0xFFFF three and 0x10000 four.
    const char32_t points[] = {0x00,   0x7F,   0x80,    0x7FF,   0x800,
                               0xFFFD, 0xFFFF, 0x10000, 0x1F600, 0x10FFFF};
    for (const char32_t c : points) {
        SCOPED_TRACE(static_cast<unsigned>(c));
        EXPECT_EQ(Utf8::CodePointBytes(c), QString::fromUcs4(&c, 1).toUtf8().size());
    }
    // A lone surrogate counts as the replacement character.
    EXPECT_EQ(Utf8::CodePointBytes(0xD800), 3);
    EXPECT_EQ(Utf8::CodePointBytes(0xDFFF), 3);
}

TEST(Utf8, BmpTextIsWrittenAsQtEncodesIt) {
    const QString texts[] = {
        QString(),
        QStringLiteral("plain ascii, \"quoted\"\r\n"),
        QStringLiteral("caf\u00E9 \u07FF\u0800"),
        QStringLiteral("表計算\uFF8A\uFF72\uF7EF\uFFFF"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        qsizetype size = 0;
        // Adding up single UTF-16 units is right only without surrogate pairs: a pair would count
        // as 3 + 3 bytes, where its character takes 4.
        for (const QChar c : text) size += Utf8::CodePointBytes(c.unicode());
        // Four spare bytes behind the text show whether the writer goes past the size worked out
        // above.
        QByteArray out(size + 4, '#');
        char* const end = Utf8::WriteBmpText(text, out.data());
        EXPECT_EQ(end - out.constData(), size);
        EXPECT_EQ(out.first(size), text.toUtf8());
        EXPECT_EQ(out.sliced(size), "####");
    }
}

TEST(Utf8, CharacterStartGoesBackOverContinuationBytes) {
    // "a", "表" (three bytes), "😀" (four bytes), "b".
    const QByteArray bytes =
        "a\xE8\xA1\xA8\xF0\x9F\x98\x80"
        "b";
    // Ten answers for nine bytes, as the end is a position too. Positions 2 and 3 lie inside the
    // three-byte character and go back to 1; 4 already starts the next one; 9 is past the last
    // byte and stays.
    const qsizetype starts[] = {0, 1, 1, 1, 4, 4, 4, 4, 8, 9};
    for (qsizetype at = 0; at <= bytes.size(); ++at)
        EXPECT_EQ(Utf8::CharacterStart(bytes, at), starts[at]) << at;
    // A piece that opens on a continuation byte has no start before it.
    EXPECT_EQ(Utf8::CharacterStart("\xA1\xA8", 1), 0);
}

TEST(Utf8, DecodeHoldsItsTextInExactlyItsLength) {
    const QByteArray bytes = "\xE8\xA1\xA8\xE8\xA8\x88\xE7\xAE\x97 \xF0\x9F\x98\x80";
    const QString text = Utf8::Decode(bytes);
    EXPECT_EQ(text, QString::fromUcs4(U"表計算 😀"));
    // The 14 bytes become 6 UTF-16 units, so a buffer sized by the byte count and kept would leave
    // 8 unused.
    EXPECT_EQ(text.capacity(), text.size());
    // The byte order mark at the start is dropped, and the invalid pair gives one replacement
    // character per byte. The literal is split because "\xBFa" would read the "a" as another hex
    // digit.
    EXPECT_EQ(Utf8::Decode("\xEF\xBB\xBF"
                           "a\xC0\x80"),
              QStringLiteral("a\uFFFD\uFFFD"));
}

}  // namespace
