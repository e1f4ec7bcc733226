// Lines of cell texts shaped once and drawn again from their glyphs: shaping a text costs
// more than drawing it, and the pages of one run draw many texts more than once.
#pragma once

#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QRawFont>
#include <QString>
#include <QTextLayout>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/OpenTypeLayout.h"

struct CellTextFont;

// One line laid out in one font, as QPainter::drawText lays it out from the left: its
// glyph runs, whose baseline lies `baseline` below their position, and its advance
// rounded as QFontMetrics::horizontalAdvance rounds it.
struct TShapedLine {
    QList<QGlyphRun> runs;
    qreal baseline = 0;
    int width = 0;
};

// True when `line` (prefix marks resolved, tabs as blanks) is laid out by a single line of
// QTextLayout exactly as QPainter::drawText and QFontMetrics lay it out: no character
// that either of them treats on its own (controls, separators, soft hyphens, objects).
bool ShapesAsDrawn(const QString& line);

// At most about twice `capacity` values by key: when the recent ones fill up they become
// the older ones and the older ones are dropped, so values used again soon stay and
// memory stays bounded.
template <class Key, class Value>
class TRecentValues {
  public:
    explicit TRecentValues(qsizetype capacity) : capacity_(std::max<qsizetype>(1, capacity)) {}

    // The value of `key`, made by `make()` when it is not kept.
    template <class Make>
    Value Of(Key key, Make make) {
        if (const auto it = recent_.constFind(key); it != recent_.cend()) return it.value();
        const auto old = older_.constFind(key);
        Value value = old != older_.cend() ? old.value() : make();
        if (recent_.size() >= capacity_) {
            older_ = std::move(recent_);
            recent_ = {};
        }
        recent_.insert(std::move(key), value);
        return value;
    }

    qsizetype Size() const { return recent_.size() + older_.size(); }

  private:
    qsizetype capacity_;
    QHash<Key, Value> recent_;
    QHash<Key, Value> older_;
};

// The shaped lines of one thread, by font and text, and the advances of the parts of lines
// a prefix underlines, each kept as TRecentValues keeps them. Glyph runs hold the font
// engines of the thread that made them, so a cache serves the thread that made it.
class TShapedLines {
  public:
    // The default keeps a page's lines and the repeated headings of the next one; a line
    // kept is about a kilobyte, and an export keeps one cache per thread.
    explicit TShapedLines(qsizetype capacity = 64);
    ~TShapedLines();
    TShapedLines(const TShapedLines&) = delete;
    TShapedLines& operator=(const TShapedLines&) = delete;

    // The line `text` in `font`, shaped now or earlier.
    TShapedLine Of(const QString& text, const CellTextFont& font);

    // A line its face alone shapes, as Of gives it, read afresh as one glyph run: such a
    // line is read from the face's widths in about the time finding it kept would take,
    // so it is neither kept nor copied. The run points into this object and is good
    // until the next call of PlainRunOf; nothing when the line is not such a line.
    struct TPlainRun {
        const QGlyphRun* run;
        qreal baseline;
        int width;
    };
    std::optional<TPlainRun> PlainRunOf(const QString& text, const CellTextFont& font);

    // font.metrics.horizontalAdvance(text), measured now or earlier.
    int Advance(const QString& text, const CellTextFont& font);

    qsizetype Size() const { return lines_.Size(); }
    // How many lines were asked for, and how many of them were shaped.
    std::int64_t Asked() const { return asked_; }
    std::int64_t Shaped() const { return shaped_; }
    // How many of the lines shaped were read from their face's character map alone.
    std::int64_t ShapedPlainly() const { return shapedPlainly_; }

  private:
    struct Key {
        std::uint64_t font;
        QString text;
        bool operator==(const Key& other) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed) {
        return qHashMulti(seed, key.font, key.text);
    }

    // What shapes lines of a font from its character map alone: the font's own face as
    // the layout draws it, the line's baseline, what the face's layout tables may change
    // in a line, and the glyphs and advances of the characters met. Usable only when the
    // layout would draw nothing else.
    struct TPlainFace {
        bool usable = false;
        QRawFont face;
        qreal baseline = 0;
        TLayoutReach reach;
        // A character's glyph in the face (0 when it has none) and its advance.
        struct TGlyph {
            quint32 index = 0;
            qreal advance = 0;
        };
        const TGlyph& GlyphOf(char16_t character);
        QHash<char16_t, TGlyph> characters;
    };
    // What is kept per font: the layout lines are shaped in (made once: making one resolves
    // the font again), and the plain face, made at the first line that may be plain.
    struct TFontLines {
        explicit TFontLines(const QFont& font);
        QTextLayout layout;
        std::optional<TPlainFace> plain;
    };
    TFontLines& LinesOf(const CellTextFont& font);
    static TPlainFace MakePlainFace(const CellTextFont& font, QTextLayout& layout);

    // A line's glyphs and their positions on its baseline, read from its face's character
    // map and widths; its width is the sum of the advances. The memory is used again by
    // the next line read into it.
    struct TPlainGlyphs {
        const TPlainFace* face = nullptr;
        std::vector<quint32> glyphs;
        std::vector<QPointF> positions;
        qreal width = 0;
    };
    // Reads `text` into `into`: false when one of its glyphs is missing or within the
    // reach of the face's tables.
    static bool PlainGlyphs(const QString& text, TPlainFace& face, TPlainGlyphs& into);
    static TShapedLine PlainLine(const TPlainGlyphs& glyphs);
    // The plain glyphs of `text` in `font` into `into`, when it is plain.
    bool PlainGlyphsFor(const QString& text, const CellTextFont& font, TPlainGlyphs& into);

    TPlainGlyphs plain_;    // the plain line read last for PlainRunOf
    QGlyphRun plainRun_;    // over plain_'s memory
    TPlainGlyphs reading_;  // the plain line read last for Of or Advance
    TRecentValues<Key, TShapedLine> lines_;
    TRecentValues<Key, int> advances_;
    QHash<std::uint64_t, std::shared_ptr<TFontLines>> fonts_;
    std::int64_t asked_ = 0;
    std::int64_t shaped_ = 0;
    std::int64_t shapedPlainly_ = 0;
    std::thread::id owner_;
};
