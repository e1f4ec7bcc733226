// What the program remembers of its output runs from one start to the next: the folder
// pages went to last and the output dialog's choices, each kept under its own group of
// a settings file (QSettings), so a new choice adds its own keys beside them.
#pragma once

#include <QString>
#include <memory>

#include "output/OutputTypes.h"

class QSettings;

// The program's own settings file, in the user's configuration folder
// (QStandardPaths::AppConfigLocation). Tests pass a file of their own instead.
std::unique_ptr<QSettings> OpenProgramSettings();

// The output dialog's choices of how the table becomes pages and files.
struct TOutputChoices {
    TOutputMode mode = omFrameFirst;
    TPageOrder order = pgAcrossFirst;
    TFileChoices files;
    TPageLayout layout;
};

// Read from the groups "output" (mode, order), "file" (format, padding) and "page" (the
// page layout); a key that is missing or holds no known value gives the default.
TOutputChoices ReadOutputChoices(QSettings& settings);
void WriteOutputChoices(QSettings& settings, const TOutputChoices& choices);

// The folder the last export went to; empty when there is none.
QString ReadLastDirectory(QSettings& settings);
void WriteLastDirectory(QSettings& settings, const QString& directory);
