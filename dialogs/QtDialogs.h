// The dialogs of the running program, on Qt's message boxes and choosers.
#pragma once

#include <QWidget>

#include "dialogs/Dialogs.h"

// Implements the TDialogs interface with real windows, so code holding a TDialogs reference can
// ask the user without knowing about Qt's message boxes. Apart from the parent pointer it has no
// state, and its calls can be made in any order.
class TQtDialogs : public TDialogs {
  public:
    explicit TQtDialogs(QWidget* parent) : parent_(parent) {}

    void Warning(const QString& text) override;
    bool Confirm(const QString& text) override;
    bool ConfirmDefaultNo(const QString& text) override;
    TAnswer ConfirmOrCancel(const QString& text) override;
    void Error(const QString& text) override;
    std::optional<QString> SaveFileName(const QString& filter, const QString& defaultSuffix,
                                        const QString& lastName) override;
    std::optional<QString> OpenFileName(const QString& filter, const QString& lastName) override;
    std::optional<QColor> Color(const QColor& initial) override;
    std::optional<QString> Directory(const QString& startDirectory) override;
    int Exec(QDialog& dialog) override;

  private:
    // Borrowed, never deleted here; it must outlive this object's last call.
    QWidget* parent_;
};

// The caption of the error box.
inline QString ApplicationTitle() { return QStringLiteral("Tabulon"); }
