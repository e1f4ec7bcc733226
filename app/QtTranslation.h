// Qt's own texts in Japanese: the standard file and colour choosers and the texts Qt
// supplies itself, so that no English appears in a Japanese program.
#pragma once

class QCoreApplication;
class QTranslator;

// Installs Qt's Japanese translation from the translations folder of the Qt in use and
// returns it (owned by `app`; deleting it uninstalls it), or nullptr when that Qt has no
// Japanese translation, in which case Qt's texts stay in English.
QTranslator* InstallQtTranslation(QCoreApplication& app);
