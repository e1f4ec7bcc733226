/*
 * Paints the tool bar pictures in code. Draw provides an empty canvas and turns it into an icon;
 * Letter, Lines and Strip each pass it a lambda holding the actual strokes, and the public
 * functions only pick the arguments. Nothing is cached, so each call paints a new icon. QPixmap
 * needs a running GUI application, so the calls must come after the application object exists.
 */
#include "app/ToolIcons.h"

#include <QPainter>
#include <QPixmap>
#include <functional>

namespace {

QIcon Draw(const std::function<void(QPainter&)>& paint) {
    QPixmap pixmap(16, 16);
    // A new QPixmap has undefined pixels; without this fill they would show around the strokes.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    paint(p);
    return QIcon(pixmap);
}

QIcon Letter(QChar letter, bool bold, bool italic, bool underline) {
    return Draw([=](QPainter& p) {
        QFont f(QStringLiteral("DejaVu Serif"));
        f.setPixelSize(14);
        f.setBold(bold);
        f.setItalic(italic);
        p.setFont(f);
        p.setPen(Qt::black);
        // The text box ends at pixel row 13, which leaves row 14 free for the underline.
        p.drawText(QRect(0, -1, 16, 15), Qt::AlignCenter, QString(letter));
        if (underline) p.fillRect(QRect(3, 14, 10, 1), Qt::black);
    });
}

// Five lines of alternating length, placed by `align`: 0 left, 1 centre, 2 right.
QIcon Lines(int align) {
    return Draw([=](QPainter& p) {
        for (int i = 0; i < 5; ++i) {
            const int length = i % 2 == 0 ? 14 : 9;
            // A long line starts at 1 in all three cases; a short one of 9 starts at 1, 3 or 6,
            // and 6 + 9 gives the same right end as 1 + 14.
            const int x = align == 0 ? 1 : align == 1 ? (16 - length) / 2 : 15 - length;
            p.fillRect(QRect(x, 2 + 3 * i, length, 1), Qt::black);
        }
    });
}

// A strip of three cells, across or down, with a blue plus or a red minus.
QIcon Strip(bool across, bool add) {
    return Draw([=](QPainter& p) {
        p.setPen(QColor(64, 64, 64));
        p.setBrush(Qt::white);
        // The step equals the cell size of 4, and drawRect paints one pixel beyond it, so
        // neighbouring cells share a border and the strip covers pixels 1 to 13.
        for (int i = 0; i < 3; ++i) {
            if (across)
                p.drawRect(1 + 4 * i, 1, 4, 6);
            else
                p.drawRect(1, 1 + 4 * i, 6, 4);
        }
        const QColor sign = add ? QColor(0, 0, 255) : QColor(255, 0, 0);
        p.fillRect(QRect(8, 11, 7, 2), sign);
        if (add) p.fillRect(QRect(10, 9, 2, 7), sign);
    });
}

}  // namespace

namespace ToolIcons {
QIcon Bold() { return Letter(u'B', true, false, false); }
QIcon Italic() { return Letter(u'I', false, true, false); }
QIcon Underline() { return Letter(u'U', false, false, true); }
QIcon AlignLeft() { return Lines(0); }
QIcon AlignCenter() { return Lines(1); }
QIcon AlignRight() { return Lines(2); }
QIcon AddColumn() { return Strip(true, true); }
QIcon DeleteColumn() { return Strip(true, false); }
QIcon AddRow() { return Strip(false, true); }
QIcon DeleteRow() { return Strip(false, false); }
}  // namespace ToolIcons
