// A list box (QComboBox) as assistive technology reads it: named by its accessible name,
// with the text it shows as its value, where Qt on Linux would give the shown text as the name.
#pragma once

#include <QAccessibleWidget>

class QComboBox;

// Makes every QComboBox read as TComboBoxAccessible. Call once the QApplication exists and
// before the first list box is made: Qt keeps the interface it made first for as long as the
// box lives, and a box filled while a screen reader listens has one at once. Later calls do
// nothing.
void InstallComboAccessibility();

// A list box with what Qt's own interface for it gives: the role ComboBox, the drop-down list
// as its first child and an editable box's edit field as its second, the actions that open
// and close the list (and the focus, as other controls), and the value changes QComboBox announces
// itself. The name is the accessible name when one is set; without one it is the shown text, as
// with Qt on Linux, where a box's caption reaches the reader through its label's relation. A named
// box that cannot be edited also gives its shown text as read-only text, where AT-SPI readers look
// for what a control shows; an editable box's edit field does that for it.
class TComboBoxAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit TComboBoxAccessible(QComboBox* box);

    QComboBox* Box() const;

    // QAccessibleInterface
    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    // QAccessibleActionInterface
    QStringList actionNames() const override;
    QString localizedActionDescription(const QString& action) const override;
    void doAction(const QString& action) override;
    QStringList keyBindingsForAction(const QString& action) const override;

    // QAccessibleTextInterface: the shown text, which the reader cannot select or change
    void selection(int, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

  private:
    // The text the box shows: its edit field's, or the current item's.
    QString ShownText() const;
    // Whether the box's name is its accessible name rather than its shown text.
    bool HasOwnName() const;
    // Where the shown text is drawn, in the box's coordinates.
    QRect TextArea() const;
};
