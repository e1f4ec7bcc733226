#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/Cp932.h"

namespace {

QByteArray Bytes(std::initializer_list<unsigned char> b) {
    QByteArray out;
    for (unsigned char c : b) out.append(static_cast<char>(c));
    return out;
}

struct KnownCode {
    const char16_t* text;
    QByteArray bytes;
};

class Cp932Known : public ::testing::TestWithParam<KnownCode> {};

TEST_P(Cp932Known, EncodesAndDecodes) {
    const QString text = QString::fromUtf16(GetParam().text);
    EXPECT_EQ(Cp932::Encode(text), GetParam().bytes);
    EXPECT_EQ(Cp932::Decode(GetParam().bytes), text);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, Cp932Known,
    ::testing::Values(KnownCode{u"\\", Bytes({0x5C})},        // backslash, not yen
                      KnownCode{u"～", Bytes({0x81, 0x60})},  // full-width tilde
                      KnownCode{u"①", Bytes({0x87, 0x40})},   // NEC special row
                      KnownCode{u"髙", Bytes({0xFB, 0xFC})},  // IBM extension
                      KnownCode{u"∵", Bytes({0x81, 0xE6})},   // JIS row wins over copies
                      KnownCode{u"ｱ", Bytes({0xB1})},         // half-width katakana
                      KnownCode{u"ァ", Bytes({0x83, 0x40})},  // trail byte "@"
                      KnownCode{u"ゼ", Bytes({0x83, 0x5B})},  // trail byte "["
                      KnownCode{u"ゾ", Bytes({0x83, 0x5D})},  // trail byte "]"
                      KnownCode{u"ＭＳ Ｐゴシック",
                                Bytes({0x82, 0x6C, 0x82, 0x72, 0x20, 0x82, 0x6F, 0x83, 0x53, 0x83,
                                       0x56, 0x83, 0x62, 0x83, 0x4E})}));

TEST(Cp932, EveryDoubleByteCodeDecodesAndItsTextEncodesBackToTheSameText) {
    int valid = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead > 0x9F && lead < 0xE0) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            const QByteArray code =
                Bytes({static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)});
            const QString text = Cp932::Decode(code);
            if (text.size() != 1)
                continue;  // unassigned: a stand-in for the lead byte and the trail
            ++valid;
            std::vector<char32_t> lost;
            const QByteArray back = Cp932::Encode(text, &lost);
            EXPECT_TRUE(lost.empty());
            EXPECT_EQ(Cp932::Decode(back), text) << std::hex << lead << ' ' << trail;
        }
    }
    // JIS X 0208 with the NEC and IBM extensions and the user-defined area: well over
    // seven thousand assigned pairs.
    EXPECT_GT(valid, 7000);
}

TEST(Cp932, EverySingleByteOutsideLeadBytesRoundTrips) {
    for (int b = 0; b < 256; ++b) {
        if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) continue;
        const QByteArray byte = Bytes({static_cast<unsigned char>(b)});
        EXPECT_EQ(Cp932::Encode(Cp932::Decode(byte)), byte) << b;
    }
}

TEST(Cp932, UnmappableCharactersAreReportedNotDropped) {
    std::vector<char32_t> lost;
    const QByteArray bytes = Cp932::Encode(QStringLiteral("a€b😀c"), &lost);
    EXPECT_EQ(bytes, QByteArray("abc"));
    ASSERT_EQ(lost.size(), 2u);
    EXPECT_EQ(lost[0], U'€');
    EXPECT_EQ(lost[1], U'😀');
    EXPECT_FALSE(Cp932::CanEncode(U'€'));
    EXPECT_TRUE(Cp932::CanEncode(U'髙'));
}

TEST(Cp932, CharacterReferencesKeepUnmappableCharactersAndStandIns) {
    EXPECT_EQ(Cp932::EncodeWithCharacterReferences(QStringLiteral("a€😀～")),
              QByteArray("a&#x20AC;&#x1F600;\x81\x60"));
    EXPECT_EQ(Cp932::EncodeWithCharacterReferences(Cp932::Decode("\x82"
                                                                 "A")),
              QByteArray("&#xF782;A"));
}

TEST(Cp932, BrokenSequencesKeepTheirBytes) {
    EXPECT_EQ(Cp932::Decode(Bytes({0x41, 0x82})), QStringLiteral("A\uF782"));
    EXPECT_EQ(Cp932::Decode(Bytes({0x82, 0x20})), QStringLiteral("\uF782 "));
    EXPECT_EQ(Cp932::Decode(Bytes({0x85, 0x40, 0x41})),
              QStringLiteral("\uF785@A"));  // unassigned pair
    // A byte-order mark: EF BB is no pair, BB and BF are half-width katakana.
    EXPECT_EQ(Cp932::Decode(Bytes({0xEF, 0xBB, 0xBF})), QStringLiteral("\uF7EFｻｿ"));
}

TEST(Cp932, BytesSurviveDecodingAndEncoding) {
    std::mt19937 random(932);
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes;
        const int size = static_cast<int>(random() % 24);
        for (int i = 0; i < size; ++i) bytes.append(static_cast<char>(random() & 0xFF));
        std::vector<char32_t> lost;
        const QString text = Cp932::Decode(bytes);
        const QByteArray back = Cp932::Encode(text, &lost);
        EXPECT_TRUE(lost.empty());
        // Only codes of the rows that hold copies (NEC 13, NEC-selected and IBM) may change;
        // every other byte sequence, broken ones included, comes back as it was.
        const bool copies = bytes.contains('\x87') || bytes.contains('\xED') ||
                            bytes.contains('\xEE') || bytes.contains('\xFA');
        if (!copies) {
            EXPECT_EQ(back, bytes);
        }
    }
}

// Decoding in pieces gives the whole text's decoding wherever the pieces are cut, also
// between the two bytes of a character and after a lead byte that starts no character.
TEST(Cp932, StreamDecodingMatchesWholeDecodingAtEveryCut) {
    const QByteArray bytes("A\x95\x5C\x83\x5C\x81\x60\x87\x40\xFB\xFC\xB1\x81\x20\x82\xA0\x81", 18);
    const QByteArray whole = Cp932::Decode(bytes).toUtf8();
    for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
        Cp932::Utf8StreamDecoder decoder;
        QByteArray out;
        decoder.Decode(QByteArrayView(bytes).first(cut), false, out);
        decoder.Decode(QByteArrayView(bytes).sliced(cut), true, out);
        EXPECT_EQ(out, whole) << cut;
    }
}

// Random bytes, mostly ASCII with runs of double-byte, single-byte and broken codes, cut
// into random pieces: the same UTF-8 as the whole decoding, past the ASCII runs too.
TEST(Cp932, StreamDecodingOfRandomBytesMatchesWholeDecoding) {
    std::mt19937 random(9320);
    for (int round = 0; round < 500; ++round) {
        QByteArray bytes;
        const int size = static_cast<int>(random() % 200);
        for (int i = 0; i < size; ++i) {
            const unsigned kind = random() % 4;
            bytes.append(static_cast<char>(kind < 2 ? 0x20 + random() % 0x5F : random() & 0xFF));
        }
        const QByteArray whole = Cp932::Decode(bytes).toUtf8();
        Cp932::Utf8StreamDecoder decoder;
        QByteArray out;
        qsizetype at = 0;
        while (at < bytes.size()) {
            const qsizetype piece = std::min<qsizetype>(bytes.size() - at, random() % 40);
            decoder.Decode(QByteArrayView(bytes).sliced(at, piece), false, out);
            at += piece;
        }
        decoder.Decode({}, true, out);
        EXPECT_EQ(out, whole) << bytes.toHex().toStdString();
    }
}

}  // namespace
