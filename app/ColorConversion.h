// TColor is 0x00BBGGRR, red in the low byte; the toolkit's colours are channels.
#pragma once

#include "geometry/Color.h"

#include <QColor>

namespace weft {

inline QColor ToQColor(TColor Color) {
    return QColor(static_cast<int>(Color & 0xFF), static_cast<int>((Color >> 8) & 0xFF),
                  static_cast<int>((Color >> 16) & 0xFF));
}

inline TColor FromQColor(const QColor& Color) {
    const QColor Rgb = Color.toRgb();
    return static_cast<TColor>(Rgb.red()) | (static_cast<TColor>(Rgb.green()) << 8) |
           (static_cast<TColor>(Rgb.blue()) << 16);
}

} // namespace weft
