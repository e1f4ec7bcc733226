#include "platform/SystemColors.h"

namespace {

QRgb SystemColor(int index) {
    switch (index) {
        case 5:   // window
        case 14:  // highlight text
        case 20:  // button highlight
            return qRgb(255, 255, 255);
        case 13:  // highlight
            return qRgb(10, 36, 106);
        case 15:  // button face
        case 4:   // menu
        case 22:  // 3-D light
            return qRgb(212, 208, 200);
        case 16:  // button shadow
        case 17:  // grey text
            return qRgb(128, 128, 128);
        case 21:  // 3-D dark shadow
            return qRgb(64, 64, 64);
        case 1:   // desktop background
        case 12:  // application work space
            return qRgb(58, 110, 165);
        case 24:  // tool tip background
            return qRgb(255, 255, 225);
        default:  // window text, menu text, button text and the other texts and frames
            return qRgb(0, 0, 0);
    }
}

}  // namespace

std::optional<int> SystemColorIndex(TColor color) {
    const auto bits = static_cast<std::uint32_t>(color);
    if ((bits & 0xFF000000u) != 0x80000000u) return std::nullopt;
    return static_cast<int>(bits & 0xFF);
}

QColor ResolveColor(TColor color) {
    if (const std::optional<int> index = SystemColorIndex(color)) return QColor(SystemColor(*index));
    const auto bits = static_cast<std::uint32_t>(color);
    return QColor(static_cast<int>(bits & 0xFF), static_cast<int>((bits >> 8) & 0xFF),
                  static_cast<int>((bits >> 16) & 0xFF));
}

TColor ToTColor(const QColor& color) {
    return static_cast<TColor>(static_cast<std::uint32_t>(color.red()) |
                               (static_cast<std::uint32_t>(color.green()) << 8) |
                               (static_cast<std::uint32_t>(color.blue()) << 16));
}
