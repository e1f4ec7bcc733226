// Draws a cell text into a rectangle by the cell text rules the grid and the exported
// pages share: per-line alignment, lines broken at CR, LF and CR LF, top-aligned, no
// wrapping, clipped to the rectangle, "&" as a prefix that underlines the next character,
// tabs not expanded: a tab takes no tab stop and advances as far as a blank of the font.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

class QPainter;
class TShapedLines;

// Format flags as the cells carry them: 0 left, 1 centred, 2 right. Of the other flags
// only "no prefix" (0x800) is honoured.
constexpr int kFormatCenter = 0x1;
constexpr int kFormatRight = 0x2;
constexpr int kFormatNoPrefix = 0x800;

void DrawCellText(QPainter& painter, const QRect& rect, const QString& text, int format,
                  const QFont& font, const QColor& color);

// A font ready for cell texts: the font with its metrics and the figures every line needs.
// Resolving a font and its metrics costs far more than drawing a short text, so whoever
// draws many cells makes one of these per distinct font and draws with it.
struct CellTextFont {
    explicit CellTextFont(const QFont& font);
    QFont font;
    QFontMetrics metrics;
    int ascent;
    int lineHeight;
    // Tells this font from every other made in the program's run, copies aside, so that
    // what is kept per font (TShapedLines) never meets a later font at the same address.
    std::uint64_t serial;
};

// The same as above with a prepared font; the pixels are the same.
void DrawCellText(QPainter& painter, const QRect& rect, const QString& text, int format,
                  const CellTextFont& font, const QColor& color);

// The same again, drawing each line from its glyphs as `lines` keeps them (shaped once,
// with the advance an aligned line needs) wherever that draws the very pixels
// QPainter::drawText draws; the other lines are drawn as above. `lines` belongs to the
// calling thread.
void DrawCellText(QPainter& painter, const QRect& rect, const QString& text, int format,
                  const CellTextFont& font, const QColor& color, TShapedLines& lines);

// Draws the texts of many cells on one painter, each as DrawCellText draws it (with the
// kept lines of `lines` when given), setting the painter's clip, font and pen for a cell
// only as far as they change from the last one: for whoever draws a region of cells at
// once. The painter is as it was once this is gone; nothing else draws on it meanwhile
// but what leaves its clip, font and pen alone.
class TCellTextPainter {
  public:
    TCellTextPainter(QPainter& painter, TShapedLines* lines);
    ~TCellTextPainter();
    TCellTextPainter(const TCellTextPainter&) = delete;
    TCellTextPainter& operator=(const TCellTextPainter&) = delete;

    void Draw(const QRect& rect, const QString& text, int format, const CellTextFont& font,
              const QColor& color);

  private:
    QPainter& painter_;
    TShapedLines* lines_;
    bool clipped_ = false;          // the painter clipped when the drawing began
    bool rectangular_ = false;      // to one rectangle or none, untransformed
    QRect outer_;                   // that rectangle
    std::uint64_t fontSerial_ = 0;  // of the font last set; 0 before any (serials start at 1)
    bool glyphRuns_ = false;        // the last font set draws from kept lines
    std::optional<QColor> color_;   // of the pen last set
};

// The lines of a cell text as DrawCellText lays them out: each line as it is drawn (prefix
// marks resolved unless `format` says none, tabs as blanks). Their widths in a font are the
// widths drawn; their number times the font's line height is the height drawn.
std::vector<QString> DrawnLines(const QString& text, int format);

// One line with its prefix marks resolved: the characters drawn and the positions (in
// the drawn text) of the characters to underline.
struct PrefixedLine {
    QString text;
    std::vector<int> underlined;
};
PrefixedLine ResolvePrefixes(QStringView line);

// The characters of a line as they are drawn: each tab becomes a blank, so that it
// advances by one character of the font instead of to the painter's next tab stop.
QString UnexpandedTabs(QString line);
