// Every control of every dialog has an object name of its own: the names are how the
// tests, and anything else outside a dialog, find its controls.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QSet>
#include <functional>
#include <memory>
#include <ostream>

#include "dialogs/CsvExportDlg.h"
#include "dialogs/CsvImportDlg.h"
#include "dialogs/DirectoryChooser.h"
#include "dialogs/IntInputDlg.h"
#include "dialogs/OutputDlg.h"
#include "dialogs/PreviewDlg.h"
#include "dialogs/ProgressDlg.h"

namespace {

bool IsControl(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
           qobject_cast<const QProgressBar*>(w) || qobject_cast<const QGroupBox*>(w);
}

// A control's own parts (a spin box's edit field, a scroll area's bars) belong to it, not
// to the dialog; a group box only holds controls.
bool InsideAControl(const QWidget* w, const QWidget* dialog) {
    for (const QWidget* up = w->parentWidget(); up && up != dialog; up = up->parentWidget())
        if (IsControl(up) && !qobject_cast<const QGroupBox*>(up)) return true;
    return false;
}

struct DialogCase {
    const char* name;
    std::function<std::unique_ptr<QDialog>()> make;
    int controls;  // how many controls the dialog has, so that none goes unchecked
};

void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }

class DialogNames : public ::testing::TestWithParam<DialogCase> {};

TEST_P(DialogNames, EveryControlHasANameOfItsOwn) {
    const std::unique_ptr<QDialog> dialog = GetParam().make();
    QSet<QString> names;
    int controls = 0;
    for (const QWidget* w : dialog->findChildren<QWidget*>()) {
        if (!IsControl(w) || InsideAControl(w, dialog.get())) continue;
        ++controls;
        const QString name = w->objectName();
        EXPECT_FALSE(name.isEmpty()) << w->metaObject()->className();
        EXPECT_FALSE(names.contains(name)) << name.toStdString();
        names.insert(name);
    }
    EXPECT_EQ(controls, GetParam().controls);
}

// What a screen reader says of each control: the control's own name, or for a spin box's or
// an editable list's edit field, the name of the field itself.
TEST_P(DialogNames, EveryControlAndEditFieldHasAnAccessibleName) {
    const std::unique_ptr<QDialog> dialog = GetParam().make();
    int named = 0;
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        const bool field = qobject_cast<const QLineEdit*>(w) != nullptr;
        if (!IsControl(w) || (InsideAControl(w, dialog.get()) && !field)) continue;
        if (qobject_cast<const QGroupBox*>(w)) continue;  // its title names what it holds
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(iface, nullptr) << w->objectName().toStdString();
        EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty())
            << w->metaObject()->className() << ' ' << w->objectName().toStdString();
        ++named;
    }
    EXPECT_GE(named, GetParam().controls - 4);  // no more groups than the output dialog's four
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogNames,
    ::testing::Values(
        // Four groups, six radio buttons, three buttons, two lists, four spin boxes and two
        // check boxes; and the progress window's button and bar.
        DialogCase{"output", [] { return std::make_unique<TOutputForm>(); }, 23},
        DialogCase{"preview", [] { return std::make_unique<TPreviewForm>(); }, 3},
        DialogCase{"progress", [] { return std::make_unique<TProgressForm>(); }, 2},
        DialogCase{"integer", [] { return std::make_unique<TIntInputForm>(); }, 3},
        DialogCase{"csvImport",
                   [] {
                       return std::make_unique<TCsvImportForm>(QByteArray("a,b\r\n"),
                                                               QStringLiteral("/a.csv"));
                   },
                   5},
        DialogCase{"csvExport",
                   [] { return std::make_unique<TCsvExportForm>(TCsvOutputEncoding::Utf8); }, 5},
        DialogCase{"directory",
                   [] { return std::make_unique<TDirectoryChooser>(nullptr, QDir::tempPath()); },
                   4}),
    [](const ::testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

struct ListCase {
    const char* label;
    std::function<std::unique_ptr<QDialog>()> make;
    const char* objectName;
    const char* name;  // what the reader says the list is; its value is the entry shown
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.label; }

class DialogLists : public ::testing::TestWithParam<ListCase> {};

// A named list says its name, not the entry it shows, which is its value.
TEST_P(DialogLists, ANamedListSaysItsNameAndShowsItsEntry) {
    const std::unique_ptr<QDialog> dialog = GetParam().make();
    auto* box = dialog->findChild<QComboBox*>(QLatin1StringView(GetParam().objectName));
    ASSERT_NE(box, nullptr);
    ASSERT_FALSE(box->currentText().isEmpty());
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::ComboBox);
    EXPECT_EQ(iface->text(QAccessible::Name), QString::fromUtf8(GetParam().name));
    EXPECT_EQ(iface->text(QAccessible::Value), box->currentText());
    box->setCurrentIndex(box->count() - 1);
    EXPECT_EQ(iface->text(QAccessible::Name), QString::fromUtf8(GetParam().name));
    EXPECT_EQ(iface->text(QAccessible::Value), box->itemText(box->count() - 1));
}

// The CSV reading dialog's lists have no names of their own: their captions name them, as
// their labels' relations (QLabel::setBuddy).
INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogLists,
    ::testing::Values(
        ListCase{"outputPageSize", [] { return std::make_unique<TOutputForm>(); }, "pageSizeBox",
                 "画面サイズ"},
        ListCase{"outputFormat", [] { return std::make_unique<TOutputForm>(); }, "formatBox",
                 "形式"}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.label); });

}  // namespace
