// Qt's own texts in the program's language: the standard file and colour choosers and the
// texts Qt supplies itself, so that no English appears in the Japanese program.
#pragma once

#include "platform/UiLanguage.h"

class QCoreApplication;
class QTranslator;

// Installs Qt's translation for `language` from the translations folder of the Qt in use and
// returns it (owned by `app`; deleting it uninstalls it), or nullptr when that Qt has none,
// in which case Qt's texts stay in English.
QTranslator* InstallQtTranslation(QCoreApplication& app,
                                  TUiLanguage language = TUiLanguage::Japanese);
