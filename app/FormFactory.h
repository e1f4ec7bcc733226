// The program's windows as they are created at start: the main window, then the output
// dialog, the integer input dialog and the preview window, wired to it.
#pragma once

#include <QSettings>
#include <memory>

class TMainForm;

// Registers the font substitutes, creates the main window and its three dialogs (hidden,
// children of the window, so they live exactly as long as it does) and connects the
// output dialog to the window's table and dialogs and to the preview window. The output
// dialog remembers its choices and the last folder in `settings`, the main window the recent
// files, the file dialogs' folders and its place (nothing without it).
std::unique_ptr<TMainForm> CreateForms(std::unique_ptr<QSettings> settings = nullptr);
