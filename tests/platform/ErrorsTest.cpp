/*
 * Checks the rule that closes an error text with a period, and that TabulonError gives its message
 * back both as a QString and through what().
 */
#include <gtest/gtest.h>

#include "platform/Errors.h"

namespace {

TEST(ErrorBoxText, AppendsAPeriodOnlyAfterCharactersSortingAfterIt) {
    EXPECT_EQ(ErrorBoxText(QStringLiteral("abc")), QStringLiteral("abc."));
    EXPECT_EQ(ErrorBoxText(QStringLiteral("ファイル x を作成できません")),
              QStringLiteral("ファイル x を作成できません."));
    EXPECT_EQ(ErrorBoxText(QStringLiteral("done.")), QStringLiteral("done."));
    // '!' (0x21) sorts before '.' (0x2E), so nothing is added, while 'c' (0x63) sorts after it.
    EXPECT_EQ(ErrorBoxText(QStringLiteral("what!")), QStringLiteral("what!"));
    EXPECT_EQ(ErrorBoxText(QString()), QString());
}

TEST(TabulonError, CarriesItsMessage) {
    try {
        throw TabulonError(QStringLiteral("要素"));
    } catch (const TabulonError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("要素"));
        EXPECT_STREQ(e.what(), "要素");
    }
}

}  // namespace
