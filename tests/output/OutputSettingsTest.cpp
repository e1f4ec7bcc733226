// What the output dialog remembers between starts of the program, read back from the
// settings file; values that make no sense give the defaults.
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include "output/OutputSettings.h"

namespace {

TEST(OutputSettings, ChoicesAndFolderComeBackFromTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    // Format, padNumbers, repeatRows and keepAspect get values other than the defaults checked in
    // the next test, so a key that is not stored cannot pass unnoticed.
    TOutputChoices c;
    c.mode = omShrink;
    c.order = pgDownFirst;
    c.files.format = pfPdf;
    c.files.padNumbers = true;
    c.layout.width = 800;
    c.layout.height = 600;
    c.layout.repeatRows = 2;
    c.layout.repeatCols = 1;
    c.layout.keepAspect = true;
    {
        // The scope ends this QSettings before the second one is opened; its destructor writes
        // pending values to the file.
        QSettings s(path, QSettings::IniFormat);
        WriteOutputChoices(s, c);
        WriteLastDirectory(s, QStringLiteral("/tmp/出力 先"));
    }
    QSettings s(path, QSettings::IniFormat);
    const TOutputChoices r = ReadOutputChoices(s);
    EXPECT_EQ(r.mode, omShrink);
    EXPECT_EQ(r.order, pgDownFirst);
    EXPECT_EQ(r.files.format, pfPdf);
    EXPECT_TRUE(r.files.padNumbers);
    EXPECT_EQ(r.layout.width, 800);
    EXPECT_EQ(r.layout.height, 600);
    EXPECT_EQ(r.layout.repeatRows, 2);
    EXPECT_EQ(r.layout.repeatCols, 1);
    EXPECT_TRUE(r.layout.keepAspect);
    EXPECT_EQ(ReadLastDirectory(s), QStringLiteral("/tmp/出力 先"));
}

TEST(OutputSettings, MissingOrUnknownValuesGiveTheDefaults) {
    QTemporaryDir dir;
    QSettings s(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    // Reads the settings anew on each call, so it sees whatever the loop below has stored last.
    const auto expectDefaults = [&] {
        const TOutputChoices r = ReadOutputChoices(s);
        const TOutputChoices d;
        EXPECT_EQ(r.mode, d.mode);
        EXPECT_EQ(r.order, d.order);
        EXPECT_EQ(r.files.format, pfJpeg);
        EXPECT_FALSE(r.files.padNumbers);
        EXPECT_EQ(r.layout.width, kPageWidth);
        EXPECT_EQ(r.layout.height, kPageHeight);
        EXPECT_EQ(r.layout.repeatRows, 0);
        EXPECT_FALSE(r.layout.keepAspect);
    };
    expectDefaults();
    EXPECT_TRUE(ReadLastDirectory(s).isEmpty());
    // Too large, negative, not a number, not whole, and empty. The switches need care: QVariant
    // turns a text such as \"x\" into true, yet padNumbers and keepAspect must come back false.
    for (const char* value : {"99999999", "-1", "x", "1.5", ""}) {
        SCOPED_TRACE(value);
        // These names must match the keys ReadOutputChoices looks up. After a rename the bad
        // values would go unread and the test would still pass.
        for (const char* key : {"output/mode", "output/order", "file/format", "file/padNumbers",
                                "page/width", "page/height", "page/repeatRows", "page/keepAspect"})
            s.setValue(QString::fromUtf8(key), QString::fromUtf8(value));
        expectDefaults();
    }
}

}  // namespace
