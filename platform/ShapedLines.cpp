#include "platform/ShapedLines.h"

#include <QTextLayout>
#include <QTextOption>
#include <cassert>

#include "platform/CellTextDraw.h"

bool ShapesAsDrawn(const QString& line) {
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        // Controls and C1 controls (U+009C ends what QFontMetrics measures), the soft
        // hyphen, the line and paragraph separators (QTextLayout breaks there) and the
        // object replacement character.
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0xAD || u == 0x2028 || u == 0x2029 ||
            u == 0xFFFC)
            return false;
    }
    return true;
}

namespace {

// Lays `layout` out as one line and takes its glyphs.
TShapedLine Shape(QTextLayout& layout) {
    layout.setCacheEnabled(true);  // else endLayout drops the glyphs glyphRuns needs
    layout.beginLayout();
    QTextLine textLine = layout.createLine();
    layout.endLayout();
    TShapedLine shaped;
    if (!textLine.isValid()) return shaped;
    shaped.runs = textLine.glyphRuns();
    shaped.baseline = textLine.y() + textLine.ascent();
    shaped.width = qRound(textLine.horizontalAdvance());
    return shaped;
}

QTextOption LineOption() {
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    // QPainter::drawText lays a text out from its left end in the painter's direction,
    // which a painter's default leaves to the text; QFontMetrics counts every character,
    // trailing blanks included.
    option.setTextDirection(Qt::LayoutDirectionAuto);
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    return option;
}

}  // namespace

TShapedLines::TShapedLines(qsizetype capacity)
    : lines_(capacity), advances_(capacity), owner_(std::this_thread::get_id()) {}

TShapedLines::~TShapedLines() = default;

QTextLayout& TShapedLines::LayoutFor(const CellTextFont& font) {
    std::shared_ptr<QTextLayout>& layout = layouts_[font.serial];
    if (!layout) {
        // A thread that meets ever new fonts keeps the layouts of a few.
        if (layouts_.size() > 64) {
            layouts_.clear();
            return LayoutFor(font);
        }
        layout = std::make_shared<QTextLayout>(QString(), font.font);
        layout->setTextOption(LineOption());
    }
    return *layout;
}

TShapedLine TShapedLines::Of(const QString& text, const CellTextFont& font) {
    assert(std::this_thread::get_id() == owner_);
    ++asked_;
    return lines_.Of(Key{font.serial, text}, [&] {
        ++shaped_;
        QTextLayout& layout = LayoutFor(font);
        layout.setText(text);
        TShapedLine line = Shape(layout);
        layout.setText(QString());  // the glyphs live on in the runs, not in the layout
        return line;
    });
}

int TShapedLines::Advance(const QString& text, const CellTextFont& font) {
    assert(std::this_thread::get_id() == owner_);
    return advances_.Of(Key{font.serial, text},
                        [&] { return font.metrics.horizontalAdvance(text); });
}
