/*
 * Picks one of two interface languages from the head of a preference list, then loads the matching
 * translator only when the source texts need replacing.
 */
#include "platform/UiLanguage.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

TUiLanguage UiLanguageFor(const QStringList& uiLanguages) {
    const QString first = uiLanguages.isEmpty() ? QString() : uiLanguages.first();
    // Later entries carry no weight: "en-US, ja-JP" gives English, "ja-JP, en-US" Japanese.
    if (first.isEmpty() || first == u"C" || first == u"POSIX" ||
        first.startsWith(QStringLiteral("ja"), Qt::CaseInsensitive))
        return TUiLanguage::Japanese;
    return TUiLanguage::English;
}

TUiLanguage SystemUiLanguage() { return UiLanguageFor(QLocale::system().uiLanguages()); }

QTranslator* InstallProgramTranslation(QCoreApplication& app, TUiLanguage language) {
    if (language == TUiLanguage::Japanese) return nullptr;
    auto* translator = new QTranslator(&app);
    // Built from translations/tabulon_en.ts into the program's resources.
    if (!translator->load(QStringLiteral(":/i18n/tabulon_en.qm")) ||
        !QCoreApplication::installTranslator(translator)) {
        // As a child of `app`, a translator left here would stay in memory until `app` is
        // destroyed.
        delete translator;
        return nullptr;
    }
    return translator;
}
