// The OK and キャンセル buttons of a dialog that asks for choices: OK is the default button
// and accepts, キャンセル rejects. The caller lays them out.
#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>

struct TOkCancelButtons {
    QPushButton* ok;
    QPushButton* cancel;
};

inline TOkCancelButtons MakeOkCancelButtons(QDialog& dialog) {
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QCoreApplication::translate("TOkCancelButtons", "キャンセル"), &dialog);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    return {ok, cancel};
}
