/*
 * Keeps output choices and the last folder as text keys in an INI file. Reading starts from the
 * default-built choices and replaces a value only when its key holds something usable, so a
 * damaged or partial file still gives a complete set. Reader and writer share nothing but the key
 * strings, which must stay the same on both sides.
 */
#include "output/OutputSettings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include "output/PageFormats.h"

std::unique_ptr<QSettings> OpenProgramSettings() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    // A path with IniFormat gives a plain file on every platform, not the native store such as the
    // Windows registry.
    return std::make_unique<QSettings>(QDir(folder).filePath(QStringLiteral("settings.ini")),
                                       QSettings::IniFormat);
}

namespace {

// The integer under `key` when it lies in [low, high], else `fallback`.
int IntIn(QSettings& settings, const QString& key, int low, int high, int fallback) {
    // A missing key yields an invalid QVariant, and a text that is no number fails to convert;
    // both leave `ok` false.
    bool ok = false;
    const int value = settings.value(key).toInt(&ok);
    return ok && value >= low && value <= high ? value : fallback;
}

// Only the exact texts "true" and "false" count, so a hand-edited "1" or "yes" gives the fallback.
bool BoolOr(QSettings& settings, const QString& key, bool fallback) {
    const QVariant value = settings.value(key);
    if (!value.isValid()) return fallback;
    const QString text = value.toString();
    if (text == u"true") return true;
    if (text == u"false") return false;
    return fallback;
}

}  // namespace

TOutputChoices ReadOutputChoices(QSettings& settings) {
    // The defaults in `c` double as the fallbacks below: a stored mode of 7 lies outside 0 to 3
    // and leaves omFrameFirst.
    TOutputChoices c;
    c.mode = static_cast<TOutputMode>(
        IntIn(settings, QStringLiteral("output/mode"), omFrameFirst, omAsIs, c.mode));
    c.order = static_cast<TPageOrder>(
        IntIn(settings, QStringLiteral("output/order"), pgAcrossFirst, pgDownFirst, c.order));
    // The upper bound follows the list of formats, so the enum's values must run in step with that
    // list.
    c.files.format =
        static_cast<TPageFormat>(IntIn(settings, QStringLiteral("file/format"), 0,
                                       static_cast<int>(PageFormats().size()) - 1, c.files.format));
    c.files.padNumbers = BoolOr(settings, QStringLiteral("file/padNumbers"), c.files.padNumbers);
    // A coarse bound of 65536; CheckPageLayout tests the page sides against their real limits.
    constexpr int kLargest = 1 << 16;
    c.layout.width = IntIn(settings, QStringLiteral("page/width"), 1, kLargest, c.layout.width);
    c.layout.height = IntIn(settings, QStringLiteral("page/height"), 1, kLargest, c.layout.height);
    c.layout.repeatRows =
        IntIn(settings, QStringLiteral("page/repeatRows"), 0, kLargest, c.layout.repeatRows);
    c.layout.repeatCols =
        IntIn(settings, QStringLiteral("page/repeatCols"), 0, kLargest, c.layout.repeatCols);
    c.layout.keepAspect = BoolOr(settings, QStringLiteral("page/keepAspect"), c.layout.keepAspect);
    return c;
}

// Enums are stored as their numbers, so renumbering one changes the meaning of files already
// written.
void WriteOutputChoices(QSettings& settings, const TOutputChoices& c) {
    settings.setValue(QStringLiteral("output/mode"), static_cast<int>(c.mode));
    settings.setValue(QStringLiteral("output/order"), static_cast<int>(c.order));
    settings.setValue(QStringLiteral("file/format"), static_cast<int>(c.files.format));
    settings.setValue(QStringLiteral("file/padNumbers"), c.files.padNumbers);
    settings.setValue(QStringLiteral("page/width"), c.layout.width);
    settings.setValue(QStringLiteral("page/height"), c.layout.height);
    settings.setValue(QStringLiteral("page/repeatRows"), c.layout.repeatRows);
    settings.setValue(QStringLiteral("page/repeatCols"), c.layout.repeatCols);
    settings.setValue(QStringLiteral("page/keepAspect"), c.layout.keepAspect);
    // Writes the file now instead of when QSettings next gets to it.
    settings.sync();
}

QString ReadLastDirectory(QSettings& settings) {
    return settings.value(QStringLiteral("output/lastDirectory")).toString();
}

void WriteLastDirectory(QSettings& settings, const QString& directory) {
    settings.setValue(QStringLiteral("output/lastDirectory"), directory);
    settings.sync();
}
