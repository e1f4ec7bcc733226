/*
 * Holds the parsing of integers to one table of texts, where each row runs through both
 * parameterised tests, once as UTF-16 and once as UTF-8 bytes. A row added here therefore tests
 * both forms. An expected nullopt means that the text is refused whole: "12 " gives no value, not
 * the 12 it starts with.
 */
#include <gtest/gtest.h>

#include "files/IntegerText.h"

namespace {

struct IntCase {
    const char16_t* text;
    std::optional<std::int32_t> value;
};

class IntegerText : public ::testing::TestWithParam<IntCase> {};

TEST_P(IntegerText, Parses) {
    EXPECT_EQ(ParseIntegerText(QString::fromUtf16(GetParam().text)), GetParam().value)
        << QString::fromUtf16(GetParam().text).toStdString();
}

// The work file reader reads numbers from the parser's UTF-8 bytes: the same result.
TEST_P(IntegerText, ParsesTheSameFromUtf8) {
    const QByteArray utf8 = QString::fromUtf16(GetParam().text).toUtf8();
    EXPECT_EQ(ParseIntegerUtf8(utf8), GetParam().value) << utf8.toStdString();
}

// Decimal texts must fit the signed range, so 2147483648 is refused. Hexadecimal ones give a
// 32-bit pattern instead: $FFFFFFFF is -1 and $100000000 is refused. The value counts, not the
// number of digits: $000000000FF has eleven and is 255. Spaces may lead but not follow, and a
// leading tab is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntegerText,
    ::testing::Values(
        IntCase{u"0", 0}, IntCase{u"12", 12}, IntCase{u"+7", 7}, IntCase{u"-2", -2},
        IntCase{u"007", 7}, IntCase{u"   9", 9}, IntCase{u" -5", -5},
        IntCase{u"2147483647", 2147483647}, IntCase{u"-2147483648", INT32_MIN},
        IntCase{u"2147483648", std::nullopt}, IntCase{u"-2147483649", std::nullopt},
        IntCase{u"99999999999999999999", std::nullopt}, IntCase{u"$FF", 255}, IntCase{u"$ff", 255},
        IntCase{u"xFF", 255}, IntCase{u"XfF", 255}, IntCase{u"0x10", 16}, IntCase{u"0X10", 16},
        IntCase{u" $000000FF", 255}, IntCase{u"$80000019", static_cast<std::int32_t>(0x80000019u)},
        IntCase{u"$FFFFFFFF", -1}, IntCase{u"$100000000", std::nullopt},
        IntCase{u"$000000000FF", 255}, IntCase{u"$", std::nullopt}, IntCase{u"0x", std::nullopt},
        IntCase{u"$G", std::nullopt}, IntCase{u"-$FF", std::nullopt}, IntCase{u"", std::nullopt},
        IntCase{u"   ", std::nullopt}, IntCase{u"+", std::nullopt}, IntCase{u"-", std::nullopt},
        IntCase{u"12 ", std::nullopt}, IntCase{u"1 2", std::nullopt}, IntCase{u"\t5", std::nullopt},
        IntCase{u"abc", std::nullopt}, IntCase{u"1.5", std::nullopt},
        IntCase{u"１２", std::nullopt}, IntCase{u"1２", std::nullopt},
        IntCase{u"$FFé", std::nullopt}, IntCase{u"\u00A012", std::nullopt},
        IntCase{u"\uFDD00031", std::nullopt}));  // full-width digits are not digits

}  // namespace
