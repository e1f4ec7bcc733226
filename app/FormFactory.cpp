#include "app/FormFactory.h"

#include <QSettings>

#include "app/MainForm.h"
#include "dialogs/IntInputDlg.h"
#include "dialogs/OutputDlg.h"
#include "dialogs/PreviewDlg.h"
#include "platform/Fonts.h"

std::unique_ptr<TMainForm> CreateForms(std::unique_ptr<QSettings> settings) {
    // The substitutes must be known before the main window lists the installed fonts.
    RegisterFontSubstitutes();
    auto owner = std::make_unique<TMainForm>();
    TMainForm* window = owner.get();
    // The window keeps its places in the same file, through a settings object of its own.
    if (settings)
        window->UsePlaces(std::make_unique<QSettings>(settings->fileName(), settings->format()));
    window->OutputForm = new TOutputForm(window);
    window->IntInputForm = new TIntInputForm(window);
    window->PreviewForm = new TPreviewForm(window);
    TOutputForm* output = window->OutputForm;
    output->TableSource = [window]() -> const TTable& { return window->CurrentTable(); };
    output->DialogsSource = [window]() -> TDialogs& { return window->Dialogs(); };
    output->Preview = window->PreviewForm;
    output->Exported = [window](std::int64_t pages, const QString& directory) {
        window->ShowExported(pages, directory);
    };
    output->UseSettings(std::move(settings));
    return owner;
}
