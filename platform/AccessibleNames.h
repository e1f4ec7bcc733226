// The name a screen reader says for a control that shows no caption of its own.
#pragma once

#include <QLineEdit>
#include <QString>
#include <QWidget>

// Names `control` and, for a spin box or an editable list, its edit field, which assistive
// technology reads as a text field of its own.
inline void SetAccessibleName(QWidget* control, const QString& name) {
    control->setAccessibleName(name);
    for (QLineEdit* field : control->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
        field->setAccessibleName(name);
}
