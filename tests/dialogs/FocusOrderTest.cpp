// Tab moves through every dialog's controls as the eye reads them: top to bottom, left to
// right, a group read whole before what lies beside or below it.
#include <gtest/gtest.h>

#include <QDialog>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "dialogs/CsvExportDlg.h"
#include "dialogs/CsvImportDlg.h"
#include "dialogs/IntInputDlg.h"
#include "dialogs/OutputDlg.h"
#include "dialogs/PreviewDlg.h"

namespace {

// The dialog's controls that Tab reaches, in the order of its focus chain; a control's own
// parts (a spin box's edit field) stand behind it as their focus proxy.
std::vector<std::string> TabChain(QDialog& dialog) {
    std::vector<std::string> names;
    for (QWidget* w = dialog.nextInFocusChain(); w && w != &dialog; w = w->nextInFocusChain()) {
        if (w->window() != &dialog || w->focusProxy() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (!w->isVisibleTo(&dialog)) continue;
        names.push_back(w->objectName().toStdString());
    }
    return names;
}

struct ChainCase {
    const char* name;
    std::function<std::unique_ptr<QDialog>()> make;
    std::vector<std::string> chain;
};

void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

class DialogFocusOrder : public ::testing::TestWithParam<ChainCase> {};

TEST_P(DialogFocusOrder, TabFollowsReadingOrder) {
    const std::unique_ptr<QDialog> dialog = GetParam().make();
    EXPECT_EQ(TabChain(*dialog), GetParam().chain);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogFocusOrder,
    ::testing::Values(
        // The output kinds at the top left, the three buttons right of them, the page order
        // below the kinds, then the page group and the file group line by line.
        ChainCase{
            "output",
            [] { return std::make_unique<TOutputForm>(); },
            {"frameFirstButton", "sizeFirstButton", "shrinkButton", "asIsButton", "startButton",
             "previewButton", "cancelButton", "acrossFirstButton", "downFirstButton", "pageSizeBox",
             "pageWidthBox", "pageHeightBox", "repeatRowsBox", "repeatColsBox", "keepAspectBox",
             "formatBox", "padNumbersBox"}},
        ChainCase{"preview",
                  [] { return std::make_unique<TPreviewForm>(); },
                  {"pageScroll", "closeButton"}},
        ChainCase{"integer",
                  [] { return std::make_unique<TIntInputForm>(); },
                  {"valueBox", "okButton", "cancelButton"}},
        ChainCase{"csvImport",
                  [] {
                      return std::make_unique<TCsvImportForm>(QByteArray("a,b\r\n"),
                                                              QStringLiteral("/a.csv"));
                  },
                  {"encodingBox", "separatorBox", "previewTable", "okButton", "cancelButton"}},
        ChainCase{"csvExport",
                  [] { return std::make_unique<TCsvExportForm>(TCsvOutputEncoding::Utf8); },
                  {"utf8Button", "shiftJisButton", "okButton", "cancelButton"}}),
    [](const ::testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });

}  // namespace
