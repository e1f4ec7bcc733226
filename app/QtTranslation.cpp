/*
 * Loads and installs one translator for the application, giving back null if either step fails.
 */
#include "app/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QTranslator* InstallQtTranslation(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    // Japanese whatever the desktop's language: the program's own texts are Japanese too.
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        // Either failure ends here; without the delete, the unused translator would stay a child
        // of `app` until that is destroyed.
        delete translator;
        return nullptr;
    }
    return translator;
}
