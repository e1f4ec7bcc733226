// Program entry: the fonts, the four windows, and the event loop.
#include <QApplication>

#include "app/Forms.h"
#include "app/MainForm.h"
#include "dialogs/IntInputDlg.h"
#include "output/OutputDlg.h"
#include "output/PreviewDlg.h"
#include "platform/Fonts.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    RegisterFontSubstitutes();
    TMainForm mainForm;
    TOutputForm outputForm(&mainForm);
    TIntInputForm intInputForm(&mainForm);
    TPreviewForm previewForm(&mainForm);
    outputForm.TableSource = [&mainForm] { return mainForm.CurrentTable(); };
    outputForm.DialogsSource = [&mainForm]() -> TDialogs& { return mainForm.Dialogs(); };
    outputForm.Preview = &previewForm;
    OutputForm = &outputForm;
    IntInputForm = &intInputForm;
    PreviewForm = &previewForm;
    mainForm.show();
    mainForm.activateWindow();
    return app.exec();
}
