/*
 * Loads Qt's own message catalogue for the chosen language and hands the application a translator
 * that stays installed.
 */
#include "app/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QTranslator* InstallQtTranslation(QCoreApplication& app, TUiLanguage language) {
    auto* translator = new QTranslator(&app);
    // The program's language, not the desktop's: C and POSIX mean Japanese here.
    const QLocale locale = language == TUiLanguage::Japanese
                               ? QLocale(QLocale::Japanese, QLocale::Japan)
                               : QLocale(QLocale::English, QLocale::UnitedStates);
    // An explicit locale makes the lookup independent of the system's; a failed load skips the
    // installation.
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        // Otherwise the unused translator would live on as a child of `app`.
        delete translator;
        return nullptr;
    }
    return translator;
}
