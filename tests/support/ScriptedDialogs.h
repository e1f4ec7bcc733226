// Dialog answers for tests: each expected dialog is queued with its answer; a dialog the
// test did not expect fails the test, so no message goes unnoticed.
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <deque>
#include <functional>

#include "dialogs/Dialogs.h"

// Stands in for the real dialogs with a first-in, first-out script. A test queues steps with the
// Expect methods before it triggers the program; each dialog the program opens then takes the
// front step, is checked against it and returns the answer stored there. The order of the Expect
// calls must therefore match the order in which the dialogs appear. Failed checks are recorded
// without stopping the program, and steps left over fail the test when the object is destroyed.
class TScriptedDialogs : public TDialogs {
  public:
    enum class Kind {
        Warning,
        Confirm,
        ConfirmDefaultNo,
        ConfirmOrCancel,
        Error,
        SaveFile,
        OpenFile,
        Color,
        Directory,
        Exec
    };
    struct Step {
        Kind kind = Kind::Warning;
        QString text;                       // the message expected (Warning, questions, Error)
        bool yes = true;                    // Confirm, ConfirmDefaultNo
        TAnswer answer = TAnswer::Cancel;   // ConfirmOrCancel
        std::optional<QString> name;        // SaveFile, OpenFile, Directory
        std::optional<QColor> color;        // Color
        std::function<int(QDialog&)> exec;  // Exec
    };

    // Leftover steps are reported only here, so the object must be destroyed while the test is
    // still running for the failure to count against it.
    ~TScriptedDialogs() override {
        EXPECT_TRUE(steps_.empty()) << steps_.size() << " expected dialog(s) never appeared";
    }

    void ExpectWarning(const QString& text) { Push(Kind::Warning).text = text; }
    void ExpectConfirm(const QString& text, bool yes) {
        Step& s = Push(Kind::Confirm);
        s.text = text;
        s.yes = yes;
    }
    void ExpectConfirmDefaultNo(const QString& text, bool yes) {
        Step& s = Push(Kind::ConfirmDefaultNo);
        s.text = text;
        s.yes = yes;
    }
    void ExpectConfirmOrCancel(const QString& text, TAnswer answer) {
        Step& s = Push(Kind::ConfirmOrCancel);
        s.text = text;
        s.answer = answer;
    }
    void ExpectError(const QString& text) { Push(Kind::Error).text = text; }
    void ExpectSaveFile(std::optional<QString> name) { Push(Kind::SaveFile).name = name; }
    void ExpectOpenFile(std::optional<QString> name) { Push(Kind::OpenFile).name = name; }
    void ExpectColor(std::optional<QColor> color) { Push(Kind::Color).color = color; }
    void ExpectDirectory(std::optional<QString> name) { Push(Kind::Directory).name = name; }
    void ExpectExec(std::function<int(QDialog&)> run) { Push(Kind::Exec).exec = std::move(run); }
    bool AllAnswered() const { return steps_.empty(); }

    // What the program passed in, for the tests that check it.
    std::vector<QColor> colorsOffered;
    // Save and open dialogs both append here, in the order they were asked.
    std::vector<QString> namesOffered;
    std::vector<QString> directoriesOffered;  // the folders the directory chooser opened on

    void Warning(const QString& text) override { Take(Kind::Warning, text); }
    bool Confirm(const QString& text) override { return Take(Kind::Confirm, text).yes; }
    bool ConfirmDefaultNo(const QString& text) override {
        return Take(Kind::ConfirmDefaultNo, text).yes;
    }
    TAnswer ConfirmOrCancel(const QString& text) override {
        return Take(Kind::ConfirmOrCancel, text).answer;
    }
    void Error(const QString& text) override { Take(Kind::Error, text); }
    std::optional<QString> SaveFileName(const QString&, const QString&,
                                        const QString& last) override {
        namesOffered.push_back(last);
        return Take(Kind::SaveFile, {}).name;
    }
    std::optional<QString> OpenFileName(const QString&, const QString& last) override {
        namesOffered.push_back(last);
        return Take(Kind::OpenFile, {}).name;
    }
    std::optional<QColor> Color(const QColor& initial) override {
        colorsOffered.push_back(initial);
        return Take(Kind::Color, {}).color;
    }
    std::optional<QString> Directory(const QString& start) override {
        directoriesOffered.push_back(start);
        return Take(Kind::Directory, {}).name;
    }
    int Exec(QDialog& dialog) override {
        // Take returns a copy already removed from the queue, so the callback may open further
        // dialogs or queue new steps while it runs. A step without a callback, such as the one for
        // an unexpected dialog, counts as rejected.
        const Step step = Take(Kind::Exec, {});
        return step.exec ? step.exec(dialog) : QDialog::Rejected;
    }

  private:
    // The reference lets the Expect methods fill in just the fields their kind uses; it is valid
    // only until that step is taken.
    Step& Push(Kind kind) {
        steps_.push_back(Step());
        steps_.back().kind = kind;
        return steps_.back();
    }
    // Removes and returns the next step, recording a failure when the dialog's kind or message
    // differs from what was queued.
    Step Take(Kind kind, const QString& text) {
        if (steps_.empty()) {
            ADD_FAILURE() << "unexpected dialog " << static_cast<int>(kind) << ": "
                          << text.toStdString();
            // An unexpected dialog is declined so that the program can carry on: `yes` is turned
            // off here, and the other defaults already mean cancel, no name, no colour and no
            // callback.
            Step none;
            none.kind = kind;
            none.yes = false;
            return none;
        }
        Step step = steps_.front();
        steps_.pop_front();
        // A step of the wrong kind is still used up and its fields still answer the dialog, so one
        // mismatch can shift the steps after it.
        EXPECT_EQ(static_cast<int>(step.kind), static_cast<int>(kind)) << text.toStdString();
        // The other kinds pass an empty text to Take, so only messages and questions are compared.
        if (kind == Kind::Warning || kind == Kind::Confirm || kind == Kind::ConfirmDefaultNo ||
            kind == Kind::ConfirmOrCancel || kind == Kind::Error) {
            EXPECT_EQ(text, step.text);
        }
        return step;
    }
    std::deque<Step> steps_;
};
