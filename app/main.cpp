// Program entry: the windows and the event loop.
#include <QApplication>

#include "app/FormFactory.h"
#include "app/MainForm.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const std::unique_ptr<TMainForm> mainForm = CreateForms();
    mainForm->show();
    mainForm->activateWindow();
    return app.exec();
}
