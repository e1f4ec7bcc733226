#include "platform/ComboAccessible.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>

namespace {

// Subclasses (QFontComboBox) come here too: Qt asks the factories for each class name up to
// QComboBox, and finds none of its own before that.
QAccessibleInterface* ComboFactory(const QString& className, QObject* object) {
    if (className != QLatin1StringView("QComboBox")) return nullptr;
    auto* box = qobject_cast<QComboBox*>(object);
    return box ? new TComboBoxAccessible(box) : nullptr;
}

}  // namespace

void InstallComboAccessibility() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // Qt asks the factories installed last first: this one comes before Qt's own.
    QAccessible::installFactory(ComboFactory);
}

TComboBoxAccessible::TComboBoxAccessible(QComboBox* box)
    : QAccessibleWidget(box, QAccessible::ComboBox) {}

QComboBox* TComboBoxAccessible::Box() const { return static_cast<QComboBox*>(widget()); }

bool TComboBoxAccessible::HasOwnName() const { return !Box()->accessibleName().isEmpty(); }

QString TComboBoxAccessible::ShownText() const {
    const QComboBox* box = Box();
    return box->isEditable() && box->lineEdit() ? box->lineEdit()->text() : box->currentText();
}

void* TComboBoxAccessible::interface_cast(QAccessible::InterfaceType type) {
    // Without a name of its own the name already says the shown text; an editable box's
    // edit field gives its text, and takes what is typed, itself.
    if (type == QAccessible::TextInterface && HasOwnName() && !Box()->isEditable())
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString TComboBoxAccessible::text(QAccessible::Text t) const {
    QString said;
    switch (t) {
        case QAccessible::Name:
            if (HasOwnName()) {
                said = Box()->accessibleName();
                break;
            }
            [[fallthrough]];
        case QAccessible::Value:
            said = ShownText();
            break;
        case QAccessible::Accelerator:
            // The key that opens the list.
            said = QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText);
            break;
        default:
            break;
    }
    return said.isEmpty() ? QAccessibleWidget::text(t) : said;
}

int TComboBoxAccessible::childCount() const { return Box()->isEditable() ? 2 : 1; }

QAccessibleInterface* TComboBoxAccessible::child(int index) const {
    if (index == 0) return QAccessible::queryAccessibleInterface(Box()->view());
    if (index == 1 && Box()->isEditable())
        return QAccessible::queryAccessibleInterface(Box()->lineEdit());
    return nullptr;
}

int TComboBoxAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (!child) return -1;
    if (child->object() == Box()->view()) return 0;
    if (Box()->isEditable() && child->object() == Box()->lineEdit()) return 1;
    return -1;
}

QAccessibleInterface* TComboBoxAccessible::childAt(int x, int y) const {
    // The point is on the screen; the open list is a window of its own, found from there.
    const QLineEdit* field = Box()->isEditable() ? Box()->lineEdit() : nullptr;
    if (field && field->rect().contains(field->mapFromGlobal(QPoint(x, y)))) return child(1);
    return nullptr;
}

// Qt's own list box offers the first two; the focus, which every other control offers, is how
// a reader's "grab focus" (AT-SPI's GrabFocus) reaches the box.
QStringList TComboBoxAccessible::actionNames() const {
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
}

QString TComboBoxAccessible::localizedActionDescription(const QString& action) const {
    // Qt's own words, translated by Qt's catalogue rather than ours: passed as a name, so
    // that they are not taken into the program's translation file.
    static const char* const openPopup = "Open the combo box selection popup";
    if (action == showMenuAction() || action == pressAction())
        return QCoreApplication::translate("QComboBox", openPopup);
    return QAccessibleWidget::localizedActionDescription(action);
}

void TComboBoxAccessible::doAction(const QString& action) {
    if (action != showMenuAction() && action != pressAction())
        return QAccessibleWidget::doAction(action);
    if (Box()->view()->isVisible())
        Box()->hidePopup();
    else
        Box()->showPopup();
}

QStringList TComboBoxAccessible::keyBindingsForAction(const QString& action) const {
    if (action == showMenuAction() || action == pressAction()) return {};
    return QAccessibleWidget::keyBindingsForAction(action);
}

// ---- the shown text

void TComboBoxAccessible::selection(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = 0;
}

QString TComboBoxAccessible::text(int startOffset, int endOffset) const {
    const QString shown = ShownText();
    const int start = std::clamp(startOffset, 0, static_cast<int>(shown.size()));
    const int end = endOffset < 0 ? static_cast<int>(shown.size())
                                  : std::clamp(endOffset, start, static_cast<int>(shown.size()));
    return shown.mid(start, end - start);
}

int TComboBoxAccessible::characterCount() const { return static_cast<int>(ShownText().size()); }

QRect TComboBoxAccessible::TextArea() const {
    QComboBox* box = Box();
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.frame = box->hasFrame();
    option.currentText = box->currentText();
    return box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField,
                                        box);
}

// Where the style draws the text: from the start of the edit field, in the box's font. Near
// enough for a magnifier to follow; the box draws no wrapped or elided text at these widths.
QRect TComboBoxAccessible::characterRect(int offset) const {
    const QString shown = ShownText();
    if (offset < 0 || offset >= shown.size()) return QRect();
    const QComboBox* box = Box();
    const QFontMetrics metrics = box->fontMetrics();
    const QRect area = TextArea();
    const int x = area.left() + metrics.horizontalAdvance(shown.left(offset));
    const int y = area.top() + (area.height() - metrics.height()) / 2;
    const int width = metrics.horizontalAdvance(shown.mid(offset, 1));
    return QRect(box->mapToGlobal(QPoint(x, y)), QSize(width, metrics.height()));
}

int TComboBoxAccessible::offsetAtPoint(const QPoint& point) const {
    const QComboBox* box = Box();
    const QPoint inBox = box->mapFromGlobal(point);
    const QRect area = TextArea();
    if (!area.contains(inBox)) return -1;
    const QString shown = ShownText();
    const QFontMetrics metrics = box->fontMetrics();
    for (int offset = 0; offset < shown.size(); ++offset)
        if (inBox.x() < area.left() + metrics.horizontalAdvance(shown.left(offset + 1)))
            return offset;
    return -1;
}

QString TComboBoxAccessible::attributes(int, int* startOffset, int* endOffset) const {
    // One run without attributes of its own: the box's font is the whole text's.
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}
