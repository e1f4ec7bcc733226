// Program entry: the application, the main window and the event loop.
#include <QApplication>

#include "app/MainForm.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TMainForm mainForm;
    mainForm.show();
    return app.exec();
}
