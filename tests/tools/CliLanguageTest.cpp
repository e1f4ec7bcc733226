// tabulon-cli in the desktop's language: the program's messages in English outside a
// Japanese or unset locale, the help and usage texts as they always were, and the files
// and pages it writes the same byte for byte whatever the language.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "tests/support/CliRunner.h"
#include "tests/support/TestFiles.h"

namespace {

using TLocale = QList<std::pair<QString, QString>>;

// One row of the parameter table: the environment settings for a run and the language its messages
// must then have. The row's name becomes part of the test's name, so it must be unique and hold
// only letters, digits and underscores.
struct LocaleCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> settings;
    bool japanese;

    // Turns the plain literals into the pairs RunCliInLocale takes, in the order written; a row
    // without settings gives an empty list.
    TLocale Locale() const {
        TLocale locale;
        // The loop's name hides the member of the same name, so each pair carries the variable's
        // name and not the row's.
        for (const auto& [name, value] : settings)
            locale.append({QString::fromLatin1(name), QString::fromLatin1(value)});
        return locale;
    }
};

class CliLanguage : public ::testing::TestWithParam<LocaleCase> {
  protected:
    // GoogleTest builds a new fixture for each test and row, so no run finds files left by
    // another.
    QTemporaryDir dir;
};

TEST_P(CliLanguage, MessagesFollowTheLocale) {
    const LocaleCase& c = GetParam();
    const TLocale locale = c.Locale();
    ASSERT_TRUE(dir.isValid());
    // The input is named without a folder so that the expected message can hold it word for word.
    const CliResult missing = RunCliInLocale(
        locale, {QStringLiteral("convert"), QStringLiteral("nofile.tbn"), QStringLiteral("t.tbn")},
        dir.path());
    EXPECT_EQ(missing.exitCode, 1);
    // The whole of stderr is compared, so an extra warning line fails the test as much as a wrong
    // language does.
    EXPECT_EQ(missing.ErrText(), c.japanese
                                     ? QStringLiteral("ファイル nofile.tbn は開けません: ファイルがありません\n")
                                     : QStringLiteral("Cannot open file nofile.tbn: No such file\n"));

    // Headings that take every row: the page cutter's refusal.
    const QString csv = dir.filePath(QStringLiteral("t.csv"));
    ASSERT_TRUE(WriteBytes(csv, "a,b\r\nc,d\r\n"));
    // The option check accepts any count of 0 or more, so 5 passes it and the refusal comes from
    // the export itself. That is why the exit code is 1 and not 2.
    const CliResult headings = RunCliInLocale(
        locale,
        {QStringLiteral("export"), csv, QStringLiteral("--out"), dir.path(),
         QStringLiteral("--repeat-rows"), QStringLiteral("5")});
    EXPECT_EQ(headings.exitCode, 1);
    EXPECT_EQ(headings.ErrText(), c.japanese
                                      ? QStringLiteral("見出し行のほかに分割する行がありません\n")
                                      : QStringLiteral("There are no rows to split besides the "
                                                       "heading rows\n"));
}

// The help and the command-line problems were English from the start, in every locale.
TEST_P(CliLanguage, HelpAndUsageAreEnglishAsEver) {
    const CliResult help = RunCliInLocale(GetParam().Locale(), {QStringLiteral("--help")});
    // Help under LANG=C is the reference. In the row that sets LANG=C itself the comparison proves
    // nothing, and the text checks below do the work.
    const CliResult cHelp = RunCliInLocale({{QStringLiteral("LANG"), QStringLiteral("C")}},
                                           {QStringLiteral("--help")});
    ASSERT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out, cHelp.out);
    EXPECT_TRUE(help.out.contains("Usage: ")) << help.out.constData();
    EXPECT_TRUE(help.out.contains("Converts and exports tables without a display."));
    const CliResult usage = RunCliInLocale(GetParam().Locale(), {QStringLiteral("frobnicate")});
    EXPECT_EQ(usage.exitCode, 2);
    // Only the start is compared because the usage text follows the problem on stderr.
    EXPECT_TRUE(usage.ErrText().startsWith(QStringLiteral("tabulon-cli: unknown command 'frobnicate'\n")))
        << usage.ErrText().toStdString();
}

// The rows fix which variable wins. LC_ALL and LC_MESSAGES each beat LANG, and LANGUAGE beats LANG
// by its first entry: en_US:ja gives English even with LANG=ja_JP.UTF-8. C, POSIX and no setting
// at all count as Japanese, while a bare language such as fr counts as not Japanese.
INSTANTIATE_TEST_SUITE_P(
    Locales, CliLanguage,
    ::testing::Values(
        LocaleCase{"Japan", {{"LANG", "ja_JP.UTF-8"}}, true},
        LocaleCase{"C", {{"LANG", "C"}}, true},
        LocaleCase{"Posix", {{"LANG", "POSIX"}}, true},
        LocaleCase{"Unset", {}, true},
        LocaleCase{"UnitedStates", {{"LANG", "en_US.UTF-8"}}, false},
        LocaleCase{"Germany", {{"LANG", "de_DE.UTF-8"}}, false},
        LocaleCase{"French", {{"LANG", "fr"}}, false},
        LocaleCase{"LanguageEnglishOverJapan",
                   {{"LANG", "ja_JP.UTF-8"}, {"LANGUAGE", "en_US:ja"}}, false},
        LocaleCase{"LanguageJapaneseOverUnitedStates",
                   {{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "ja"}}, true},
        LocaleCase{"AllEnglishOverJapan", {{"LANG", "ja_JP.UTF-8"}, {"LC_ALL", "en_GB.UTF-8"}},
                   false},
        LocaleCase{"MessagesJapaneseOverUnitedStates",
                   {{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Every file in `folder` by name, with its bytes.
QList<std::pair<QString, QByteArray>> FilesIn(const QString& folder) {
    QList<std::pair<QString, QByteArray>> files;
    // Sorting by name gives two folders with the same files the same order, which lets the test
    // compare them index by index.
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
        files.append({name, ReadBytes(QDir(folder).filePath(name))});
    return files;
}

// Pages, a work file and a CSV file made under Japanese and under English: the same names
// (an untitled table's pages are 無題 in both) and the same bytes.
TEST(CliLanguageFiles, PagesAndFilesAreTheSameInEveryLanguage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString csv = dir.filePath(QStringLiteral("in.csv"));
    ASSERT_TRUE(WriteBytes(csv, "品名,数量\r\nりんご,3\r\nみかん,12\r\n"));
    const TLocale japanese = {{QStringLiteral("LANG"), QStringLiteral("ja_JP.UTF-8")}};
    const TLocale english = {{QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8")}};
    // Filled in loop order: made[0] is the Japanese run and made[1] the English one.
    QList<QList<std::pair<QString, QByteArray>>> made;
    for (const TLocale& locale : {japanese, english}) {
        // Each language gets a folder of its own beside the input, so the second run cannot
        // overwrite the first and in.csv stays out of both listings.
        const QString out = dir.filePath(locale == japanese ? QStringLiteral("ja")
                                                            : QStringLiteral("en"));
        ASSERT_TRUE(QDir().mkpath(out));
        // Both modes write into the same folder, so the listing below covers the pages of the two
        // runs together.
        for (const QString& mode : {QStringLiteral("frame-first"), QStringLiteral("as-is")}) {
            const CliResult pages = RunCliInLocale(
                locale, {QStringLiteral("export"), csv, QStringLiteral("--out"), out,
                         QStringLiteral("--mode"), mode, QStringLiteral("--title"), QString()});
            ASSERT_EQ(pages.exitCode, 0) << pages.ErrText().toStdString();
        }
        // The ending of OUTPUT picks the writer, so these two names cover the work file and the
        // CSV file.
        for (const QString& name : {QStringLiteral("t.tbn"), QStringLiteral("t.csv")}) {
            const CliResult converted = RunCliInLocale(
                locale, {QStringLiteral("convert"), csv, QDir(out).filePath(name)});
            ASSERT_EQ(converted.exitCode, 0) << converted.ErrText().toStdString();
        }
        made.append(FilesIn(out));
    }
    // In the order FilesIn sorts: Latin letters come before the Japanese title, and the dot before
    // the underscore.
    const QStringList expectedNames = {QStringLiteral("t.csv"), QStringLiteral("t.tbn"),
                                       QStringLiteral("無題.jpg"), QStringLiteral("無題_0.jpg")};
    QStringList names;
    for (const auto& [name, bytes] : made[0]) names << name;
    EXPECT_EQ(names, expectedNames);
    // Stops the test on different counts, since the loop indexes both lists by the size of the
    // first.
    ASSERT_EQ(made[0].size(), made[1].size());
    for (qsizetype i = 0; i < made[0].size(); ++i) {
        EXPECT_EQ(made[0][i].first, made[1][i].first);
        // Two empty files would also compare equal, so each file must have content for the next
        // check to mean anything.
        EXPECT_FALSE(made[0][i].second.isEmpty()) << made[0][i].first.toStdString();
        EXPECT_TRUE(made[0][i].second == made[1][i].second) << made[0][i].first.toStdString();
    }
}

}  // namespace
