// The language chosen from the desktop's languages, the English translation file kept
// complete and consistent with the sources, and the built-in translation it becomes.
#include "platform/UiLanguage.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>

namespace {

// One row of the table below. `name` becomes the suffix of the generated test's name, so it must
// be unique and made of letters and digits, without spaces or hyphens.
struct LanguageCase {
    const char* name;
    std::vector<const char*> uiLanguages;
    TUiLanguage expected;
};

class LanguageChoice : public ::testing::TestWithParam<LanguageCase> {};

// Only the order of the list separates the two mixed rows: `en-US, ja` expects English and `ja,
// en-US` Japanese. An empty list, an empty name, `C` and `POSIX` name no real language and expect
// Japanese.
TEST_P(LanguageChoice, FollowsTheFirstLanguage) {
    QStringList languages;
    for (const char* language : GetParam().uiLanguages) languages << QString::fromLatin1(language);
    EXPECT_EQ(UiLanguageFor(languages), GetParam().expected);
}

// As QLocale::system().uiLanguages() gives them for LANG, LC_* and LANGUAGE.
INSTANTIATE_TEST_SUITE_P(
    UiLanguage, LanguageChoice,
    ::testing::Values(
        LanguageCase{"Japan", {"ja-JP", "ja-Jpan-JP", "ja"}, TUiLanguage::Japanese},
        LanguageCase{"JapaneseAlone", {"ja"}, TUiLanguage::Japanese},
        LanguageCase{"CLocale", {"C"}, TUiLanguage::Japanese},
        LanguageCase{"Posix", {"POSIX"}, TUiLanguage::Japanese},
        LanguageCase{"Nothing", {}, TUiLanguage::Japanese},
        LanguageCase{"EmptyName", {""}, TUiLanguage::Japanese},
        LanguageCase{"UnitedStates", {"en-US", "en-Latn-US", "en"}, TUiLanguage::English},
        LanguageCase{"Germany", {"de-DE", "de-Latn-DE", "de"}, TUiLanguage::English},
        LanguageCase{"French", {"fr", "fr-Latn-FR", "fr-FR"}, TUiLanguage::English},
        LanguageCase{"EnglishBeforeJapanese", {"en-US", "ja"}, TUiLanguage::English},
        LanguageCase{"JapaneseBeforeEnglish", {"ja", "en-US"}, TUiLanguage::Japanese}),
    [](const auto& info) { return std::string(info.param.name); });

// One entry of the translation file.
struct TsMessage {
    QString context;
    QString source;
    // Disambiguates equal source texts within one context; empty when the entry has none.
    QString comment;
    QString type;           // unfinished, vanished, obsolete, or empty when finished
    QStringList english;    // the translation, or its plural forms
    bool numerus = false;
};

// Walks the XML once, in document order. A file that cannot be opened is a test failure and gives
// an empty list; the callers' size checks then stop the test.
std::vector<TsMessage> ReadTs(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    std::vector<TsMessage> messages;
    QXmlStreamReader xml(&file);
    QString context;
    // Ends at the end of the document or at the first XML error. The two are told apart after the
    // loop by `hasError()`, and the messages read before an error are still returned.
    while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd()) {
        if (!xml.isStartElement()) continue;
        if (xml.name() == u"name") {
            // The name stands ahead of the messages of its context, so it is remembered here and
            // given to each message until the next name replaces it.
            context = xml.readElementText();
        } else if (xml.name() == u"message") {
            TsMessage m;
            m.context = context;
            m.numerus = xml.attributes().value(QStringLiteral("numerus")) == u"yes";
            // Visits the direct children of the message and stops at its end tag. Each branch must
            // read its element to the end, or the next call would meet that child's end tag and
            // leave the loop early.
            while (xml.readNextStartElement()) {
                if (xml.name() == u"source") {
                    m.source = xml.readElementText();
                } else if (xml.name() == u"comment") {
                    m.comment = xml.readElementText();
                } else if (xml.name() == u"translation") {
                    // The attributes belong to the start tag, so they must be read before the text
                    // is, which moves the reader on.
                    m.type = xml.attributes().value(QStringLiteral("type")).toString();
                    // A plural entry holds its forms in child elements, and `readElementText()` on
                    // the parent would raise an error at the first of them. Without forms the list
                    // stays empty, whereas a plain entry always adds one string, possibly empty.
                    if (m.numerus) {
                        while (xml.readNextStartElement())
                            m.english << xml.readElementText();
                    } else {
                        m.english << xml.readElementText();
                    }
                } else {
                    xml.skipCurrentElement();
                }
            }
            messages.push_back(m);
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return messages;
}

const QString kTsFile = QStringLiteral(TABULON_SOURCE_DIR "/translations/tabulon_en.ts");

std::string Describe(const TsMessage& m) {
    QString text = m.context + u' ' + m.source;
    if (!m.comment.isEmpty()) text += QStringLiteral(" (%1)").arg(m.comment);
    return text.toStdString();
}

// lupdate over the program's sources into a copy of the file: a text added to the sources
// comes out unfinished, a text gone from them vanished. Either means the file is behind.
TEST(Translations, EveryTextOfTheSourcesHasItsEnglish) {
    // lupdate rewrites the file it is given, so it works on a copy and the source tree stays
    // untouched. The directory is removed when the test ends.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("tabulon_en.ts"));
    ASSERT_TRUE(QFile::copy(kTsFile, copy));
    QStringList args = {QStringLiteral("-source-language"), QStringLiteral("ja"),
                        QStringLiteral("-locations"), QStringLiteral("none"),
                        QStringLiteral("-I"), QStringLiteral(TABULON_SOURCE_DIR)};
    for (const QString& d : QStringLiteral(TABULON_TRANSLATED_DIRS).split(u','))
        args << QStringLiteral(TABULON_SOURCE_DIR "/") + d;
    // Must follow the source directories, because lupdate takes the names after `-ts` as
    // translation files.
    args << QStringLiteral("-ts") << copy;
    QProcess lupdate;
    lupdate.start(QStringLiteral(TABULON_LUPDATE), args);
    // False after two minutes, and also when lupdate could not be started; the exit code is
    // meaningful only once this holds.
    ASSERT_TRUE(lupdate.waitForFinished(120000));
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();

    const std::vector<TsMessage> messages = ReadTs(copy);
    // Guards against a pass over nothing: with an empty or nearly empty list the loop below would
    // find no problems.
    ASSERT_GT(messages.size(), 200u);
    std::string problems;
    for (const TsMessage& m : messages) {
        // The type is tested first, so an unfinished entry is listed once and not again as empty.
        // `contains(QString())` also finds empty strings, since null and empty compare equal; one
        // blank plural form is enough to report the entry.
        if (m.type == u"unfinished")
            problems += "  no English: " + Describe(m) + '\n';
        else if (!m.type.isEmpty())
            problems += "  no longer used: " + Describe(m) + '\n';
        else if (m.english.isEmpty() || m.english.contains(QString()))
            problems += "  empty English: " + Describe(m) + '\n';
    }
    EXPECT_TRUE(problems.empty())
        << "translations/tabulon_en.ts is behind the sources; run "
           "`cmake --build build --target update_translations` and translate:\n"
        << problems;
}

// What a translation must keep of its source: the same placeholders, one accelerator
// when the source has one, the ellipsis of a command that asks more, the shortcut after a
// tab, the line breaks at either end; and nothing Japanese left in it.
TEST(Translations, EnglishKeepsPlaceholdersAcceleratorsAndForm) {
    const std::vector<TsMessage> messages = ReadTs(kTsFile);
    ASSERT_GT(messages.size(), 200u);
    static const QRegularExpression placeholder(QStringLiteral("%(\\d+|n)"));
    static const QRegularExpression japanese(
        QStringLiteral("[\\x{3000}-\\x{30FF}\\x{3400}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"));
    // Compares as sets, so English may reorder or repeat placeholders: `%n ページを %1 に出力しました` gives
    // {%n, %1}, whatever their order.
    const auto placeholders = [](const QString& text) {
        QSet<QString> found;
        for (const auto& match : placeholder.globalMatch(text)) found.insert(match.captured());
        return found;
    };
    // Takes its text by value because `remove` changes it. `&&` shows a literal ampersand and is
    // dropped before counting. Only the number must agree, not the letter or place: `ファイル(&F)` and
    // `&File` both count 1.
    const auto accelerators = [](QString text) {
        return text.remove(QStringLiteral("&&")).count(u'&');
    };
    // Keeps the tab itself in the result, so a text ending in a tab differs from one without any.
    const auto afterTab = [](const QString& text) {
        const qsizetype tab = text.indexOf(u'\t');
        return tab < 0 ? QString() : text.mid(tab);
    };
    for (const TsMessage& m : messages) {
        // Each plural form is held against the same source, so the singular too must contain `%n`
        // and not a written-out 1.
        for (const QString& english : m.english) {
            SCOPED_TRACE(Describe(m) + " -> " + english.toStdString());
            EXPECT_EQ(placeholders(english), placeholders(m.source));
            EXPECT_EQ(accelerators(english), accelerators(m.source));
            EXPECT_EQ(english.endsWith(u"..."), m.source.endsWith(u"..."));
            EXPECT_EQ(afterTab(english), afterTab(m.source));
            EXPECT_EQ(english.startsWith(u'\n'), m.source.startsWith(u'\n'));
            EXPECT_EQ(english.endsWith(u'\n'), m.source.endsWith(u'\n'));
            EXPECT_FALSE(japanese.match(english).hasMatch());
        }
        // English has two forms, singular and plural. Checked outside the inner loop, which runs
        // no checks at all for an entry without forms.
        if (m.numerus) {
            EXPECT_EQ(m.english.size(), 2) << Describe(m);
        }
    }
}

// The file as built into the program: English for English, singular and plural included;
// nothing installed for Japanese, whose texts are the sources themselves.
TEST(Translations, BuiltInEnglishIsInstalledOnlyForEnglish) {
    // Japanese comes first, while no translator is installed. Lookups then return the source text,
    // yet `%n` is still replaced by the count; `%1` stays for a later `arg()`.
    EXPECT_EQ(InstallProgramTranslation(*QCoreApplication::instance(), TUiLanguage::Japanese),
              nullptr);
    EXPECT_EQ(QCoreApplication::translate("TMainForm", "ファイル(&F)"),
              QStringLiteral("ファイル(&F)"));
    EXPECT_EQ(QCoreApplication::translate("TMainForm", "%n ページを %1 に出力しました", nullptr, 3),
              QStringLiteral("3 ページを %1 に出力しました"));

    QTranslator* english =
        InstallProgramTranslation(*QCoreApplication::instance(), TUiLanguage::English);
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(QCoreApplication::translate("TMainForm", "ファイル(&F)"), QStringLiteral("&File"));
    EXPECT_EQ(QCoreApplication::translate("FileErrors", "ファイルがありません"),
              QStringLiteral("No such file"));
    // The count picks the form: 1 takes the singular, 3 below the plural.
    EXPECT_EQ(QCoreApplication::translate("TMainForm", "%n ページを %1 に出力しました", nullptr, 1),
              QStringLiteral("1 page written to %1"));
    EXPECT_EQ(QCoreApplication::translate("TMainForm", "%n ページを %1 に出力しました", nullptr, 3),
              QStringLiteral("3 pages written to %1"));
    // The third argument is the disambiguation, matching the comment stored with the entry.
    EXPECT_EQ(QCoreApplication::translate("TMainForm", "幅の一括変更", "column widths"),
              QStringLiteral("Set All Widths"));
    EXPECT_EQ(QCoreApplication::translate("TMainForm", "高さの一括変更"),
              QStringLiteral("Set All Heights"));
    // Destroying a translator also removes it from the application, so the lookup after it gives
    // the Japanese source again and later tests start without English.
    delete english;
    EXPECT_EQ(QCoreApplication::translate("TMainForm", "ファイル(&F)"),
              QStringLiteral("ファイル(&F)"));
}

}  // namespace
