// The work file's input form: the marks written for characters XML refuses, whichever way
// the bytes are cut, and the texts taken back from the parser.
#include <gtest/gtest.h>

#include <random>

#include "files/WorkFileInput.h"

namespace {

// The characters of the marks, spelled out for a failure message.
std::string Shown(const QByteArray& bytes) { return bytes.toHex(' ').toStdString(); }

// Fed one byte at a time, the input passes over no eight bytes at once: the plain reading
// that the whole piece's reading must give.
QByteArray ByteByByte(WorkFileEncoding encoding, const QByteArray& bytes) {
    WorkFileInput input(encoding);
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        input.Convert(QByteArrayView(bytes).sliced(i, 1), false, out);
    input.Convert({}, true, out);
    return out;
}

QByteArray Whole(WorkFileEncoding encoding, const QByteArray& bytes) {
    WorkFileInput input(encoding);
    QByteArray out;
    input.Convert(bytes, true, out);
    return out;
}

TEST(WorkFileInput, MarksControlCharactersReferencesAndTheMarkAnywhereInALine) {
    // Each thing to mark at every offset of a long plain line.
    const QByteArray things[] = {QByteArray("\x01", 1),      QByteArray("&#1;"),
                                 QByteArray("&#x1F;"),       QByteArray("\xEF\xB7\x90"),
                                 QByteArray("\xEF\xBF\xBE"), QByteArray("&amp;"),
                                 QByteArray("\r\n"),         QByteArray("\t")};
    for (const QByteArray& thing : things)
        for (int at = 0; at < 20; ++at) {
            QByteArray line = QByteArray(at, 'a') + thing + QByteArray(20 - at, 'b');
            const QByteArray whole = Whole(WorkFileEncoding::Utf8, line);
            EXPECT_EQ(whole, ByteByByte(WorkFileEncoding::Utf8, line)) << Shown(line);
            const bool marked = whole.contains("\xEF\xB7\x90");
            EXPECT_EQ(marked, thing != "&amp;" && thing != "\r\n" && thing != "\t") << Shown(line);
        }
}

TEST(WorkFileInput, RandomTextsGiveTheSameWholeAsByteByByte) {
    std::mt19937 random(8);
    static constexpr char kAlphabet[] = "abc<>&#x;01F\x01\x1F\t\r\n\xEF\xB7\x90\xBF\xBE\x82\xA0";
    const QByteArray alphabet(kAlphabet, sizeof kAlphabet - 1);
    for (int round = 0; round < 400; ++round) {
        QByteArray bytes;
        const int size = static_cast<int>(random() % 60);
        for (int i = 0; i < size; ++i) bytes.append(alphabet[random() % alphabet.size()]);
        for (WorkFileEncoding encoding : {WorkFileEncoding::Utf8, WorkFileEncoding::ShiftJis})
            EXPECT_EQ(Whole(encoding, bytes), ByteByByte(encoding, bytes)) << Shown(bytes);
    }
}

struct ParserText {
    const char* utf8;
    const char16_t* text;  // what TextFromParser gives with marks
};

class TextFromParserCases : public ::testing::TestWithParam<ParserText> {};

// Texts without a mark take the short-text decoder, the others Qt's decoder and the
// marks' reading: the same characters either way.
TEST_P(TextFromParserCases, GivesTheCharacters) {
    const QByteArray utf8(GetParam().utf8);
    EXPECT_EQ(TextFromParser(utf8.constData(), utf8.size(), true),
              QString::fromUtf16(GetParam().text))
        << Shown(utf8);
    // Without marks, only the decoding: Qt's.
    EXPECT_EQ(TextFromParser(utf8.constData(), utf8.size(), false), QString::fromUtf8(utf8))
        << Shown(utf8);
}

INSTANTIATE_TEST_SUITE_P(Texts, TextFromParserCases,
                         ::testing::Values(ParserText{"", u""}, ParserText{"plain", u"plain"},
                                           ParserText{"値 1 & <2>", u"値 1 & <2>"},
                                           ParserText{"\xEF\xBB\xBFx",
                                                      u"x"},  // a leading byte-order mark
                                           ParserText{"a\xEF\xBB\xBF", u"a\uFEFF"},
                                           ParserText{"\xF0\x9F\x98\x80", u"\U0001F600"},
                                           ParserText{"a\xEF\xB7\x90"
                                                      "0001b",
                                                      u"a\u0001b"},
                                           ParserText{"\xEF\xB7\x90"
                                                      "FDD0",
                                                      u"\uFDD0"},
                                           ParserText{"\xEF\xB7\x90"
                                                      "fdd0",
                                                      u"\uFDD0fdd0"},  // lower case: no mark
                                           ParserText{"\xEF\xB7\x90"
                                                      "004",
                                                      u"\uFDD0"
                                                      "004"},  // cut short
                                           ParserText{"\xEF\xB7\x90"
                                                      "0041",
                                                      u"\uFDD0"
                                                      "0041"},  // not a marked one
                                           ParserText{"\xEF\xB7\x91"
                                                      "0001",
                                                      u"\uFDD1"
                                                      "0001"}));

}  // namespace
