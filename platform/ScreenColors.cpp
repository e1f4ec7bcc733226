#include "platform/ScreenColors.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <optional>

namespace {

// The palette role that plays the part of each system colour; none where the palette has
// no such colour (the desktop background), which keeps its classic value.
std::optional<std::pair<QPalette::ColorGroup, QPalette::ColorRole>> RoleOf(int index) {
    using P = QPalette;
    switch (index) {
        case 4:   // menu
        case 30:  // menu bar
            return std::pair{P::Active, P::Window};
        case 7:  // menu text
            return std::pair{P::Active, P::WindowText};
        case 5:  // window: the background of fields, lists and the grid
            return std::pair{P::Active, P::Base};
        case 8:  // window text: the text on it
            return std::pair{P::Active, P::Text};
        case 13:  // highlight
        case 29:  // menu highlight
            return std::pair{P::Active, P::Highlight};
        case 14:  // highlight text
            return std::pair{P::Active, P::HighlightedText};
        case 15:  // button face: also the face of windows and headers
            return std::pair{P::Active, P::Button};
        case 16:  // button shadow
            return std::pair{P::Active, P::Dark};
        case 17:  // grey text
            return std::pair{P::Disabled, P::Text};
        case 18:  // button text
            return std::pair{P::Active, P::ButtonText};
        case 20:  // button highlight
            return std::pair{P::Active, P::Light};
        case 21:  // 3-D dark shadow
            return std::pair{P::Active, P::Shadow};
        case 22:  // 3-D light
            return std::pair{P::Active, P::Midlight};
        case 23:  // tool tip text
            return std::pair{P::Active, P::ToolTipText};
        case 24:  // tool tip background
            return std::pair{P::Active, P::ToolTipBase};
        case 26:  // hot light
            return std::pair{P::Active, P::Link};
        default:
            return std::nullopt;
    }
}

}  // namespace

bool ScreenFollowsPalette() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    // The grid asks for every cell it paints: the answer is kept while the application's
    // palette and style stay the same (only the GUI thread paints, so only it asks).
    static qint64 knownPalette = 0;
    static const QStyle* knownStyle = nullptr;
    static bool follows = false;
    const QPalette palette = QApplication::palette();
    QStyle* style = QApplication::style();
    if (palette.cacheKey() != knownPalette || style != knownStyle) {
        follows = palette != style->standardPalette();
        knownPalette = palette.cacheKey();
        knownStyle = style;
    }
    return follows;
}

QColor ScreenColor(TColor color) {
    const std::optional<int> index = SystemColorIndex(color);
    if (!index || !ScreenFollowsPalette()) return ResolveColor(color);
    const auto role = RoleOf(*index);
    if (!role) return ResolveColor(color);
    return QApplication::palette().color(role->first, role->second);
}
