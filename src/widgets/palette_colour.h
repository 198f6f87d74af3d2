#pragma once

#include <QPalette>

namespace vimbal {

// Sets a colour for the enabled look only (active and inactive window), so that a disabled
// control keeps the style's greyed text and background.
inline void setEnabledColour(QPalette& palette, QPalette::ColorRole role, const QColor& colour) {
    palette.setColor(QPalette::Active, role, colour);
    palette.setColor(QPalette::Inactive, role, colour);
}

} // namespace vimbal
