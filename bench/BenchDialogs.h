// The dialogs of a benchmark run: a message box means the measured command failed, so it
// ends the run with the message; choosers are cancelled; a question gets the answer the
// benchmark expects, or ends the run when it expects none.
#pragma once

#include <QColor>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "dialogs/Dialogs.h"

class TBenchDialogs : public TDialogs {
  public:
    // `yes`: the answer to every yes/no question; none when no question is expected. The
    // question whether to save is answered No: a benchmark saves nothing.
    explicit TBenchDialogs(std::optional<bool> yes = std::nullopt) : yes_(yes) {}

    void Warning(const QString& text) override { Fail(text); }
    bool Confirm(const QString& text) override {
        if (!yes_) Fail(text);
        return *yes_;
    }
    bool ConfirmDefaultNo(const QString& text) override { return Confirm(text); }
    TAnswer ConfirmOrCancel(const QString& text) override {
        if (!yes_) Fail(text);
        return TAnswer::No;
    }
    void Error(const QString& text) override { Fail(text); }
    std::optional<QString> SaveFileName(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> OpenFileName(const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QColor> Color(const QColor&) override { return std::nullopt; }
    std::optional<QString> Directory(const QString&) override { return std::nullopt; }
    int Exec(QDialog&) override { return 0; }

  private:
    [[noreturn]] static void Fail(const QString& text) {
        std::fprintf(stderr, "unexpected message: %s\n", text.toUtf8().constData());
        std::exit(1);
    }

    std::optional<bool> yes_;
};
