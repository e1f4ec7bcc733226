// Program entry: the program's and Qt's texts in the desktop's language (Japanese or
// English), the windows, the recovery copy and the event loop.
#include <QApplication>
#include <QSettings>
#include <QTimer>

#include "app/FormFactory.h"
#include "app/MainForm.h"
#include "app/QtTranslation.h"
#include "app/RecoveryCopy.h"
#include "output/OutputSettings.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const TUiLanguage language = SystemUiLanguage();
    InstallProgramTranslation(app, language);
    InstallQtTranslation(app, language);
    const std::unique_ptr<TMainForm> mainForm = CreateForms(OpenProgramSettings());
    TMainForm& window = *mainForm;
    TRecoveryCopy recovery(
        window.Document(), [&window]() -> TDialogs& { return window.Dialogs(); },
        TRecoveryCopy::DefaultFolder());
    mainForm->show();
    mainForm->activateWindow();
    // The question about a table left by a crash comes once the window is on the screen.
    QTimer::singleShot(0, &recovery, [&recovery] { recovery.Start(); });
    const int code = app.exec();
    recovery.Finish();
    return code;
}
