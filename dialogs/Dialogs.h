// Every question, message box and chooser the program shows goes through this interface,
// owned by the main window: the program uses Qt's dialogs, tests answer from a script.
#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <optional>

class QDialog;

// The answers of a question that can also call the whole command off.
enum class TAnswer { Yes, No, Cancel };

class TDialogs {
  public:
    virtual ~TDialogs() = default;

    // "警告" with the one button "OK".
    virtual void Warning(const QString& text) = 0;
    // "確認" with "はい(&Y)" (the default) and "いいえ(&N)"; Esc and the close box answer
    // No. True only for Yes.
    virtual bool Confirm(const QString& text) = 0;
    // The same box with "いいえ(&N)" the default, for a question whose Yes cannot be undone.
    virtual bool ConfirmDefaultNo(const QString& text) = 0;
    // "確認" with "はい(&Y)" (the default), "いいえ(&N)" and "キャンセル"; Esc and the close
    // box answer Cancel.
    virtual TAnswer ConfirmOrCancel(const QString& text) = 0;
    // The error box: the application's title as caption, an error icon and OK.
    virtual void Error(const QString& text) = 0;

    // File choosers; `filter` in the form "作業ファイル(*.tbn)". Empty when cancelled. The
    // save chooser returns an existing file only after the user agreed to replace it.
    // `lastName` is the file offered, or a folder the chooser opens in.
    virtual std::optional<QString> SaveFileName(const QString& filter, const QString& defaultSuffix,
                                                const QString& lastName) = 0;
    virtual std::optional<QString> OpenFileName(const QString& filter, const QString& lastName) = 0;
    // The colour chooser, opening on `initial`; it keeps the user's custom colours.
    virtual std::optional<QColor> Color(const QColor& initial) = 0;
    // The output directory, exactly as chosen or typed; empty when cancelled. The chooser
    // opens on `startDirectory`, or on the current directory when that is empty or gone.
    virtual std::optional<QString> Directory(const QString& startDirectory) = 0;
    // Shows one of the program's own modal windows and returns its result code.
    virtual int Exec(QDialog& dialog) = 0;
};

// Runs one user command: a failure ends it where it stands and shows the error box, so no
// exception ever reaches the event loop.
void RunReportingFailures(TDialogs& dialogs, const std::function<void()>& command);
