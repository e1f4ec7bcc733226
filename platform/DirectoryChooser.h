// The directory chooser of the output run: a directory tree and an edit box in which any
// path may be typed; the typed path comes back unchanged, even when it does not exist.
#pragma once

#include <QString>
#include <optional>

class QWidget;

std::optional<QString> ChooseDirectory(QWidget* parent, const QString& startDirectory);
