/*
 * Checks how the bytes of a file become text. DetectEncoding names the encoding, LenientTextBytes
 * and StrictTextBytes turn a whole file into a TTextBytes, and its Decode turns bytes of that
 * buffer into a QString. Inputs are built in memory with Cp932::Encode, toUtf8 and a UTF-16
 * helper, so the expected text is known beforehand. On malformed bytes the strict reader has to
 * throw a TabulonError, while the lenient one still gives a result.
 */
#include <gtest/gtest.h>

#include <QStringDecoder>

#include "files/TextEncoding.h"
#include "platform/Cp932.h"
#include "platform/Errors.h"

namespace {

// Splits each code unit with shifts, so the result does not depend on the byte order of the
// machine: U+8868 becomes 88 68 in big-endian and 68 88 in little-endian order.
QByteArray Utf16(const QString& text, bool bigEndian, bool mark) {
    QByteArray out;
    if (mark) out += bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (QChar c : text) {
        const char hi = static_cast<char>(c.unicode() >> 8), lo = static_cast<char>(c.unicode());
        out.append(bigEndian ? hi : lo).append(bigEndian ? lo : hi);
    }
    return out;
}

bool ValidUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoder converts only when its result is assigned to a string, so hasError must come
    // after this line.
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

QString Whole(const TTextBytes& text) { return text.Decode(text.bytes); }

struct DetectCase {
    const char* name;
    QByteArray bytes;
    TTextEncoding encoding;
    QString text;
};

TEST(TextEncoding, EachFileIsReadInItsEncoding) {
    // In code page 932 the first character is 95 5C, whose second byte is an ASCII backslash, and
    // each half-width katakana is a single byte from A1 to DF.
    const QString japanese = QStringLiteral("表,データ\r\nｶﾀｶﾅ,\"a b\"");
    // ASCII alone gives no sign of UTF-8 and counts as ShiftJis; with a mark in front, even a
    // single x is Utf8. U+0081 is C2 81 in UTF-8, and 81 followed by 0D is no code page 932 pair,
    // which settles that row. The last row's é is C3 A9, two half-width katakana in code page 932.
    const DetectCase cases[] = {
        {"ascii", "a,b\r\n", TTextEncoding::ShiftJis, QStringLiteral("a,b\r\n")},
        {"utf-8 with mark", "\xEF\xBB\xBF" + japanese.toUtf8(), TTextEncoding::Utf8, japanese},
        {"utf-8 without mark", japanese.toUtf8(), TTextEncoding::Utf8, japanese},
        {"utf-8 mark, ascii", "\xEF\xBB\xBFx", TTextEncoding::Utf8, QStringLiteral("x")},
        {"utf-16 le", Utf16(japanese, false, true), TTextEncoding::Utf16, japanese},
        {"utf-16 be", Utf16(japanese, true, true), TTextEncoding::Utf16, japanese},
        {"shift_jis", Cp932::Encode(japanese), TTextEncoding::ShiftJis, japanese},
        // Invalid in code page 932 (a lead byte before a line break), valid UTF-8.
        {"latin utf-8 no cp932", QStringLiteral("caf\u00E9\u0081\r\n").toUtf8(),
         TTextEncoding::Utf8, QStringLiteral("caf\u00E9\u0081\r\n")},
        // Two-byte UTF-8 only and a valid code page 932 text: read as code page 932.
        {"latin utf-8 ambiguous", QStringLiteral("caf\u00E9").toUtf8(), TTextEncoding::ShiftJis,
         QStringLiteral("cafﾃｩ")},
    };
    for (const DetectCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DetectEncoding(c.bytes), c.encoding);
        EXPECT_EQ(Whole(LenientTextBytes(c.bytes)), c.text);
        EXPECT_EQ(Whole(StrictTextBytes(c.bytes, TTextEncoding::Auto, QStringLiteral("f"))),
                  c.text);
    }
}

// Shift_JIS files of half-width katakana words, alone or among kanji and kana, are never
// taken for UTF-8, even where their bytes are valid UTF-8.
TEST(TextEncoding, HalfWidthKatakanaInShiftJisStaysShiftJis) {
    // In the first file ﾊｲ is CA B2, one two-byte character in UTF-8. The second file holds ﾀｲ,
    // which is C0 B2, and C0 never occurs in UTF-8.
    const QString files[] = {
        QStringLiteral("ﾊｲ,ﾅｼ\r\n"),  // both words are valid UTF-8 (U+02B2, U+017C)
        QStringLiteral("ﾊｲ,ﾅｼ,ﾏｽ\r\nﾀｲ,ﾄﾁ\r\n"),
        QStringLiteral("名前,ﾌﾘｶﾞﾅ,備考\r\n山田,ﾔﾏﾀﾞ,ﾊｲ\r\n"),
        QStringLiteral("ﾊｲ,かな,漢字,ﾃﾞｰﾀ,ｶﾀｶﾅ\r\n"),
        QStringLiteral("\"ﾊｲ\",\"ﾅｼ\"\r\n1,2\r\n"),
    };
    int validUtf8 = 0;
    for (const QString& text : files) {
        SCOPED_TRACE(text.toStdString());
        const QByteArray bytes = Cp932::Encode(text);
        validUtf8 += ValidUtf8(bytes);
        EXPECT_EQ(DetectEncoding(bytes), TTextEncoding::ShiftJis);
        EXPECT_EQ(Whole(LenientTextBytes(bytes)), text);
    }
    // Keeps the samples meaningful: the first and last files are valid UTF-8 from end to end, so
    // the count is 2.
    EXPECT_GE(validUtf8, 2) << "the trap: such files can be valid UTF-8";

    // Every pair of half-width katakana, as a cell alone and beside a kanji.
    for (int a = 0xA1; a <= 0xDF; ++a)
        for (int b = 0xA1; b <= 0xDF; ++b) {
            const QByteArray pair{static_cast<char>(a), static_cast<char>(b)};
            for (const QByteArray& bytes :
                 {pair, QByteArray(pair + ",x\r\n"), QByteArray("\x95\x5C," + pair)}) {
                ASSERT_EQ(DetectEncoding(bytes), TTextEncoding::ShiftJis) << bytes.toHex().data();
            }
        }
}

TEST(TextEncoding, ChosenEncodingIsUsedAndInvalidBytesNameTheLine) {
    const QString text = QStringLiteral("a,b\r\n表,c\r\n");
    EXPECT_EQ(Whole(StrictTextBytes(text.toUtf8(), TTextEncoding::Utf8, QString())), text);
    EXPECT_EQ(Whole(StrictTextBytes(Cp932::Encode(text), TTextEncoding::ShiftJis, QString())),
              text);
    // Neither UTF-16 input has a mark, so the byte order has to be found from the units
    // themselves.
    EXPECT_EQ(Whole(StrictTextBytes(Utf16(text, false, false), TTextEncoding::Utf16, QString())),
              text);
    EXPECT_EQ(Whole(StrictTextBytes(Utf16(text, true, false), TTextEncoding::Utf16, QString())),
              text);

    struct Case {
        const char* name;
        // Inputs with a zero byte use QByteArrayLiteral, which keeps the full length; a plain
        // literal would end at the first zero.
        QByteArray bytes;
        TTextEncoding choice;
        QString message;
    };
    const QString sjisLine3 =
        QStringLiteral("ファイル x.csv の 3 行目に Shift_JIS として読めないバイトがあります");
    const Case cases[] = {
        {"shift_jis as utf-8", Cp932::Encode(QStringLiteral("a\r\nb\n表\r\n")), TTextEncoding::Utf8,
         QStringLiteral("ファイル x.csv の 3 行目に UTF-8 として読めないバイトがあります")},
        {"lone lead byte", "a\rb\r\n\x81", TTextEncoding::ShiftJis, sjisLine3},
        {"auto falls to shift_jis", "a\n\n\x81\n", TTextEncoding::Auto, sjisLine3},
        {"nul", QByteArrayLiteral("a\nb\0c"), TTextEncoding::Utf8,
         QStringLiteral("ファイル x.csv の 2 行目に UTF-8 として読めないバイトがあります")},
        {"odd utf-16",
         QByteArrayLiteral("\xFF\xFE"
                           "a\0\n\0b"),
         TTextEncoding::Auto,
         QStringLiteral("ファイル x.csv の 2 行目に UTF-16 として読めないバイトがあります")},
        {"lone surrogate",
         QByteArrayLiteral("\xFF\xFE"
                           "a\0\n\0\x00\xD8z\0"),
         TTextEncoding::Utf16,
         QStringLiteral("ファイル x.csv の 2 行目に UTF-16 として読めないバイトがあります")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            StrictTextBytes(c.bytes, c.choice, QStringLiteral("x.csv"));
            ADD_FAILURE() << "accepted";
        } catch (const TabulonError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

// A UTF-16 text is carried over unit for unit: a second mark stays a character, and the
// lenient reader writes a lone surrogate as '?' and leaves out half a unit at the end.
TEST(TextEncoding, Utf16UnitsAreCarriedOverAsTheyAre) {
    struct Case {
        const char* name;
        QByteArray bytes;
        // Compared as stored UTF-8 and not through Decode, which drops a mark at the start and
        // would hide the second one.
        QByteArray utf8;
    };
    // Literals are split where a hex escape would swallow the next letter, as in FE followed by A.
    // The pair D83D DE00 is U+1F600, four bytes in UTF-8.
    const Case valid[] = {
        {"second mark, le",
         QByteArrayLiteral("\xFF\xFE\xFF\xFE"
                           "A\0"),
         "\xEF\xBB\xBF"
         "A"},
        {"second mark, be",
         QByteArrayLiteral("\xFE\xFF\xFE\xFF\0"
                           "A"),
         "\xEF\xBB\xBF"
         "A"},
        {"pair",
         QByteArrayLiteral("\xFE\xFF\xD8\x3D\xDE\x00\0"
                           "a"),
         "\xF0\x9F\x98\x80"
         "a"},
        {"big-endian without mark",
         QByteArrayLiteral("\0"
                           "a\0,\x8A\x3C"),
         "a,\xE8\xA8\xBC"},
    };
    for (const Case& c : valid) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StrictTextBytes(c.bytes, TTextEncoding::Utf16, QString()).bytes, c.utf8);
    }
    // The same bytes go to both readers: D800 before b becomes one question mark and the single
    // trailing byte is dropped, while the strict reader refuses both inputs.
    const Case invalid[] = {
        {"lone surrogate",
         QByteArrayLiteral("\xFF\xFE"
                           "a\0\x00\xD8"
                           "b\0"),
         "a?b"},
        {"half a unit",
         QByteArrayLiteral("\xFF\xFE"
                           "a\0"
                           "b"),
         "a"},
    };
    for (const Case& c : invalid) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LenientTextBytes(c.bytes).bytes, c.utf8);
        EXPECT_THROW(StrictTextBytes(c.bytes, TTextEncoding::Utf16, QString()), TabulonError);
    }
}

// Every UTF-8 form a field can hold decodes to its characters; bytes that are no valid UTF-8
// decode as Qt's own decoder decodes them.
TEST(TextEncoding, Utf8FieldsDecodeToTheirCharacters) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
    };
    const Case valid[] = {
        {"empty", QByteArray(), QString()},
        {"ascii", "a,b \"c\"", QStringLiteral("a,b \"c\"")},
        {"two bytes", "\xC2\x80\xC3\xA9\xDF\xBF", QStringLiteral("\u0080\u00E9\u07FF")},
        {"three bytes", "\xE0\xA0\x80\xE8\xA1\xA8\xEF\xBF\xBF",
         QStringLiteral("\u0800\u8868\uFFFF")},
        {"four bytes", "\xF0\x90\x80\x80\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF",
         QString::fromUcs4(U"\U00010000\U0001F600\U0010FFFF")},
        {"mixed", "x\xE3\x81\x82\xC3\xA9\xF0\x9F\x98\x80y", QString::fromUcs4(U"xあé😀y")},
        // The mark's bytes opening a field have always been dropped; elsewhere they are U+FEFF.
        {"opening mark",
         "\xEF\xBB\xBF"
         "a\xEF\xBB\xBF",
         QStringLiteral("a\uFEFF")},
        {"mark alone", "\xEF\xBB\xBF", QString()},
    };
    for (const Case& c : valid) {
        SCOPED_TRACE(c.name);
        const QString text = TTextBytes{c.bytes, true}.Decode(c.bytes);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(text, QString::fromUtf8(c.bytes));
        // No spare memory may be kept with a field: a buffer sized by the byte count would fail
        // here, as three bytes can be one character.
        EXPECT_EQ(text.capacity(), text.size());
    }
    // Compared with fromUtf8, so replacement characters must appear as often and in the same
    // places as Qt puts them.
    const char* const invalid[] = {
        "\xC0\x80",          // overlong
        "\xE0\x80\x80",      // overlong
        "\xED\xA0\x80",      // a surrogate
        "\xF4\x90\x80\x80",  // past U+10FFFF
        "a\xE3\x81",         // cut short
        "\x80"
        "b",                 // a lone continuation byte
        "\xF5\x80\x80\x80",  // no lead byte
        "\xE3\x81\x82\xFF",  // a byte never in UTF-8
    };
    for (const char* bytes : invalid) {
        SCOPED_TRACE(QByteArray(bytes).toHex().toStdString());
        const TTextBytes text{QByteArray(bytes), true};
        EXPECT_EQ(text.Decode(text.bytes), QString::fromUtf8(bytes));
    }
}

}  // namespace
