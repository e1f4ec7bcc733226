// The main window's controls and menu items, found by their object names as assistive tools
// and a user's scripts find them: tests reach the window from the outside.
#pragma once

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <vector>

#include "app/MainForm.h"

// The dialogs the window asks through now, for those that ask through the window's dialogs.
inline std::function<TDialogs&()> DialogsOf(TMainForm& w) {
    return [&w]() -> TDialogs& { return w.Dialogs(); };
}

// The window's descendant of type T named `name`; the program stops when there is none.
template <typename T>
T* Part(const QObject& window, const char* name) {
    T* part = window.findChild<T*>(QLatin1StringView(name));
    if (part == nullptr) qFatal("the window has no %s", name);
    return part;
}

inline TStringGrid* Grid(const TMainForm& w) { return Part<TStringGrid>(w, "grid"); }
inline TCellEditor* CellEditor(const TMainForm& w) { return Part<TCellEditor>(w, "cellEditor"); }
inline QLineEdit* TitleField(const TMainForm& w) { return Part<QLineEdit>(w, "titleField"); }
inline QLabel* TitleLabel(const TMainForm& w) { return Part<QLabel>(w, "titleLabel"); }
inline QComboBox* FontBox(const TMainForm& w) { return Part<QComboBox>(w, "fontBox"); }
inline QComboBox* SizeBox(const TMainForm& w) { return Part<QComboBox>(w, "sizeBox"); }
inline TColorSwatch* TextColorSwatch(const TMainForm& w) {
    return Part<TColorSwatch>(w, "textColorSwatch");
}
inline TColorSwatch* BackColorSwatch(const TMainForm& w) {
    return Part<TColorSwatch>(w, "backColorSwatch");
}
inline QLabel* TextColorLabel(const TMainForm& w) { return Part<QLabel>(w, "textColorLabel"); }
inline QLabel* BackColorLabel(const TMainForm& w) { return Part<QLabel>(w, "backColorLabel"); }
inline QStatusBar* StatusLine(const TMainForm& w) { return Part<QStatusBar>(w, "statusLine"); }
inline QPushButton* OutputButton(const TMainForm& w) {
    return Part<QPushButton>(w, "outputButton");
}
inline QFrame* ControlBar(const TMainForm& w) { return Part<QFrame>(w, "controlBar"); }
inline QToolBar* FormatBar(const TMainForm& w) { return Part<QToolBar>(w, "formatBar"); }
inline QToolBar* LinesBar(const TMainForm& w) { return Part<QToolBar>(w, "linesBar"); }
// A tool button: boldButton, alignLeftButton, addRowButton, …
inline QToolButton* Button(const TMainForm& w, const char* name) {
    return Part<QToolButton>(w, name);
}
// A menu item: newTableAction, undoAction, pasteAction, …
inline QAction* Action(const TMainForm& w, const char* name) { return Part<QAction>(w, name); }

// The preset entries of the column (row) menu's sizes submenu, in the menu's order.
inline std::vector<QAction*> Presets(const TMainForm& w, const char* prefix) {
    const QList<QAction*> found = w.findChildren<QAction*>(
        QRegularExpression(QStringLiteral("^%1\\d+$").arg(QLatin1StringView(prefix))));
    std::vector<QAction*> presets(found.begin(), found.end());
    std::sort(presets.begin(), presets.end(),
              [](QAction* a, QAction* b) { return a->data().toInt() < b->data().toInt(); });
    if (presets.empty()) qFatal("the window has no %s entries", prefix);
    return presets;
}
inline std::vector<QAction*> ColumnWidthPresets(const TMainForm& w) {
    return Presets(w, "columnWidthPreset");
}
inline std::vector<QAction*> RowHeightPresets(const TMainForm& w) {
    return Presets(w, "rowHeightPreset");
}
