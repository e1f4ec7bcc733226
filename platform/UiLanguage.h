// The language the program speaks: its texts as written (Japanese) or the English
// translation built into the program, chosen from the desktop's language settings.
#pragma once

#include <QStringList>

class QCoreApplication;
class QTranslator;

enum class TUiLanguage { Japanese, English };

// The language for the desktop's languages in order of preference, as
// QLocale::uiLanguages() gives them: Japanese when the first is Japanese or none is set
// (C and POSIX, where the program always spoke Japanese), English for any other.
TUiLanguage UiLanguageFor(const QStringList& uiLanguages);

// The language for this process's LANGUAGE, LC_ALL, LC_MESSAGES and LANG.
TUiLanguage SystemUiLanguage();

// Installs the program's own English texts for English and returns their translator (owned
// by `app`; deleting it uninstalls it); for Japanese, or if the translation cannot be
// loaded, installs nothing and returns nullptr, and the texts stay as written.
QTranslator* InstallProgramTranslation(QCoreApplication& app, TUiLanguage language);
