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
    return ColorOf(static_cast<std::uint32_t>(Rgb.red()), static_cast<std::uint32_t>(Rgb.green()),
                   static_cast<std::uint32_t>(Rgb.blue()));
}

} // namespace weft
