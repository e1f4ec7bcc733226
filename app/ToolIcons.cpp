#include "app/ToolIcons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <functional>

#include "platform/ScreenColors.h"

namespace {

// The side of the design, in logical pixels.
constexpr int kSide = 16;

// Draws a design of kSide × kSide logical pixels into any pixmap size by scaling the
// painter, so a button at device pixel ratio 2 gets 32 × 32 pixels drawn at that size
// rather than a 16 × 16 picture enlarged. At ratio 1 the painter is not scaled and the
// pixels are those the design draws.
class TDrawnIconEngine : public QIconEngine {
  public:
    using TPaint = std::function<void(QPainter&, const QColor& ink)>;
    TDrawnIconEngine(TPaint paint, QString name)
        : paint_(std::move(paint)), name_(std::move(name)) {}

    QIconEngine* clone() const override { return new TDrawnIconEngine(paint_, name_); }
    QString key() const override { return QStringLiteral("TDrawnIconEngine"); }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {{kSide, kSide}}; }

    // `size` is in device pixels: QIcon asks for 32 × 32 for a 16 × 16 icon at ratio 2.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        if (size.isEmpty()) return QPixmap();
        // Letters and lines in the text colour of buttons: black under the classic colours,
        // light on a dark palette.
        const QColor ink = ScreenColor(clBtnText);
        const QString cacheKey = QStringLiteral("tabulon-icon:%1:%2x%3:%4:%5:%6")
                                     .arg(name_)
                                     .arg(size.width())
                                     .arg(size.height())
                                     .arg(static_cast<int>(mode))
                                     .arg(static_cast<int>(state))
                                     .arg(ink.rgba());
        QPixmap cached;
        if (QPixmapCache::find(cacheKey, &cached)) return cached;
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        {
            QPainter p(&pixmap);
            const qreal scale = std::min(size.width(), size.height()) / qreal(kSide);
            p.translate((size.width() - kSide * scale) / 2, (size.height() - kSide * scale) / 2);
            p.scale(scale, scale);
            paint_(p, ink);
        }
        // Disabled (greyed) and selected pictures as the style makes them from the normal
        // one, as it does for icons made from a pixmap.
        if (mode != QIcon::Normal) {
            QStyleOption option;
            option.palette = QApplication::palette();
            pixmap = QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
        }
        QPixmapCache::insert(cacheKey, pixmap);
        return pixmap;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
        drawn.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect.topLeft(), drawn);
    }

  private:
    TPaint paint_;
    QString name_;
};

QIcon Draw(const QString& name, const TDrawnIconEngine::TPaint& paint) {
    return QIcon(new TDrawnIconEngine(paint, name));
}

QIcon Letter(QChar letter, bool bold, bool italic, bool underline) {
    return Draw(QString(letter), [=](QPainter& p, const QColor& ink) {
        QFont f(QStringLiteral("DejaVu Serif"));
        f.setPixelSize(14);
        f.setBold(bold);
        f.setItalic(italic);
        p.setFont(f);
        p.setPen(ink);
        p.drawText(QRect(0, -1, 16, 15), Qt::AlignCenter, QString(letter));
        if (underline) p.fillRect(QRect(3, 14, 10, 1), ink);
    });
}

// Five lines of alternating length, placed by `align`: 0 left, 1 centre, 2 right.
QIcon Lines(int align) {
    return Draw(QStringLiteral("lines%1").arg(align), [=](QPainter& p, const QColor& ink) {
        for (int i = 0; i < 5; ++i) {
            const int length = i % 2 == 0 ? 14 : 9;
            const int x = align == 0 ? 1 : align == 1 ? (16 - length) / 2 : 15 - length;
            p.fillRect(QRect(x, 2 + 3 * i, length, 1), ink);
        }
    });
}

// A strip of three cells, across or down, with a blue plus or a red minus.
QIcon Strip(bool across, bool add) {
    return Draw(QStringLiteral("strip%1%2").arg(across).arg(add), [=](QPainter& p, const QColor&) {
        // Each cell an outline of whole pixels around a white inside, filled rather than
        // stroked so that at any scale the outline covers exactly its own pixels.
        for (int i = 0; i < 3; ++i) {
            const QRect cell = across ? QRect(1 + 4 * i, 1, 5, 7) : QRect(1, 1 + 4 * i, 7, 5);
            p.fillRect(cell, QColor(64, 64, 64));
            p.fillRect(cell.adjusted(1, 1, -1, -1), Qt::white);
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
