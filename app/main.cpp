// Program entry: the program's and Qt's texts in the desktop's language (Japanese or
// English), the windows, the file named on the command line, the recovery copy and the
// event loop.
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
    // `tabulon FILE`, as a file manager starts it (Exec=tabulon %f): the first argument that
    // is not one of Qt's own options is the file.
    const QStringList arguments = QApplication::arguments();
    const QString file = arguments.size() > 1 ? arguments.at(1) : QString();
    mainForm->show();
    mainForm->activateWindow();
    // The file opens once the window is on the screen, so that an error box stands over
    // it; the question about a table left by a crash comes after it.
    if (!file.isEmpty())
        QTimer::singleShot(0, mainForm.get(), [&window, file] { window.OpenFileArgument(file); });
    QTimer::singleShot(0, &recovery, [&recovery] { recovery.Start(); });
    const int code = app.exec();
    recovery.Finish();
    return code;
}
