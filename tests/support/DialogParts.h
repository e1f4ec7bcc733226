// A dialog's controls, found by their object names: the dialogs keep their widgets to
// themselves, and a test reaches a control by the name that says what it is.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtGlobal>

// The one child of `dialog` of type T named `name`, at any depth. A name that is missing
// or not unique is a mistake in the test, and ends the test program with its name.
template <class T>
T* DialogPart(const QObject& dialog, const char* name) {
    const QList<T*> found = dialog.findChildren<T*>(QString::fromLatin1(name));
    if (found.size() != 1)
        qFatal("%s has %d parts named \"%s\" of the type asked for",
               dialog.metaObject()->className(), static_cast<int>(found.size()), name);
    return found.front();
}
