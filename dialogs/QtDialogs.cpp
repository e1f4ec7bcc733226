/*
 * Puts each question, message and picker to the user through a modal Qt dialog parented to
 * `parent_`, and turns the outcome into a plain value. The message boxes are built by hand with
 * their own button texts, and the two yes/no questions share one helper that differs only in its
 * default button. The pickers for files and colours return an empty optional when the user backs
 * out, so a caller can tell that from a choice. Every call blocks until its dialog closes.
 */
#include "dialogs/QtDialogs.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "dialogs/DirectoryChooser.h"

void TQtDialogs::Warning(const QString& text) {
    QMessageBox box(QMessageBox::Warning, QCoreApplication::translate("TQtDialogs", "警告"), text, QMessageBox::NoButton,
                    parent_);
    // As the box's one button it also answers Esc, so the box can be closed from the keyboard.
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

namespace {

// True only for a click on はい. Esc and the close box count as いいえ, whichever button is the
// default, so leaving the question never agrees to it.
bool AskYesNo(QWidget* parent, const QString& text, bool yesIsDefault) {
    QMessageBox box(QMessageBox::Question, QCoreApplication::translate("TQtDialogs", "確認"), text, QMessageBox::NoButton,
                    parent);
    QPushButton* yes = box.addButton(QCoreApplication::translate("TQtDialogs", "はい(&Y)"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QCoreApplication::translate("TQtDialogs", "いいえ(&N)"), QMessageBox::NoRole);
    box.setDefaultButton(yesIsDefault ? yes : no);
    box.setEscapeButton(no);
    box.exec();
    // The buttons are added by text and role, so the answer is read from the clicked button and
    // not from the result of exec().
    return box.clickedButton() == yes;
}

}  // namespace

bool TQtDialogs::Confirm(const QString& text) { return AskYesNo(parent_, text, true); }

bool TQtDialogs::ConfirmDefaultNo(const QString& text) { return AskYesNo(parent_, text, false); }

TAnswer TQtDialogs::ConfirmOrCancel(const QString& text) {
    QMessageBox box(QMessageBox::Question, QCoreApplication::translate("TQtDialogs", "確認"), text, QMessageBox::NoButton,
                    parent_);
    QPushButton* yes = box.addButton(QCoreApplication::translate("TQtDialogs", "はい(&Y)"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QCoreApplication::translate("TQtDialogs", "いいえ(&N)"), QMessageBox::NoRole);
    QPushButton* cancel = box.addButton(QCoreApplication::translate("TQtDialogs", "キャンセル"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    // Here Esc means キャンセル and not いいえ: a caller can tell "do not do it" from "stop altogether".
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yes) return TAnswer::Yes;
    if (box.clickedButton() == no) return TAnswer::No;
    // Whatever is neither of the two buttons above ends as Cancel.
    return TAnswer::Cancel;
}

void TQtDialogs::Error(const QString& text) {
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::NoButton,
                    parent_);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

std::optional<QString> TQtDialogs::SaveFileName(const QString& filter, const QString& defaultSuffix,
                                                const QString& lastName) {
    QFileDialog dialog(parent_, QString(), lastName, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Added by Qt to a typed name that has no suffix.
    dialog.setDefaultSuffix(defaultSuffix);
    // Choosing an existing file asks Qt's own question (in Japanese by Qt's translation)
    // before the dialog closes; いいえ leaves the dialog open on the file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    // `lastName` may be a file or a folder. Only a file name is preselected; an existing folder
    // just sets where the dialog opens.
    if (!lastName.isEmpty() && !QFileInfo(lastName).isDir()) dialog.selectFile(lastName);
    // An accepted dialog without a file counts as cancelled, which also keeps first() off an empty
    // list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QString> TQtDialogs::OpenFileName(const QString& filter, const QString& lastName) {
    QFileDialog dialog(parent_, QString(), lastName, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name of a missing file is accepted; opening it then fails with the
    // program's own message.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!lastName.isEmpty() && !QFileInfo(lastName).isDir()) dialog.selectFile(lastName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QColor> TQtDialogs::Color(const QColor& initial) {
    const QColor c = QColorDialog::getColor(initial, parent_);
    // A cancelled colour dialog returns an invalid colour.
    if (!c.isValid()) return std::nullopt;
    return c;
}

std::optional<QString> TQtDialogs::Directory(const QString& startDirectory) {
    // QDir takes an empty path for the current directory, so emptiness needs its own test. A
    // remembered folder that has since gone falls back to the working directory.
    const bool usable = !startDirectory.isEmpty() && QDir(startDirectory).exists();
    return ChooseDirectory(parent_, usable ? startDirectory : QDir::currentPath());
}

int TQtDialogs::Exec(QDialog& dialog) { return dialog.exec(); }
