// Program entry: Qt's texts in Japanese, the windows and the event loop.
#include <QApplication>

#include "app/FormFactory.h"
#include "app/MainForm.h"
#include "app/QtTranslation.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InstallQtTranslation(app);
    const std::unique_ptr<TMainForm> mainForm = CreateForms();
    mainForm->show();
    mainForm->activateWindow();
    return app.exec();
}
