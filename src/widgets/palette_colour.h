// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The colours of the editor's values, taken from the palette's roles so that they read in a
// light and in a dark theme alike. Every text colour here keeps a contrast of at least
// MinimumContrast on the palette's Base.

#include <QPalette>

namespace vimbal {

// Sets a colour for the enabled look only (active and inactive window), so that a disabled
// control keeps the style's greyed text and background.
inline void setEnabledColour(QPalette& palette, QPalette::ColorRole role, const QColor& colour) {
    palette.setColor(QPalette::Active, role, colour);
    palette.setColor(QPalette::Inactive, role, colour);
}

inline constexpr double MinimumContrast = 4.5;
// For shapes that carry meaning without text (a lit meter segment).
inline constexpr double GraphicContrast = 3.0;

// The contrast ratio of two colours (1 .. 21), from their relative luminance.
double contrastRatio(const QColor& a, const QColor& b);

// `wanted`, made darker or lighter (its hue kept) until it reads on `ground` with at least
// `ratio`; black or white when no shade of it does.
QColor readableOn(const QColor& wanted, const QColor& ground, double ratio = MinimumContrast);

// The roles of the editor's values; each reads the application's palette unless given one.
namespace ink {
QColor value(const QPalette& p);          // a value as stored
QColor changed(const QPalette& p);        // a value that differs from the stored one (red)
QColor pairChanged(const QPalette& p);    // the tone names of a changed tone pair (amber)
QColor multiTap(const QPalette& p);       // the labels of the multi-tap delay's shown tap (blue)
QColor fieldBase(const QPalette& p);      // a value field's ground
QColor takenBase(const QPalette& p);      // a field the instrument has just taken (yellow)
QColor idleBase(const QPalette& p);       // the ground of a field with nothing to show
QColor frame(const QPalette& p);          // the frame of a mode image
QColor label(const QPalette& p);          // a label's text on the window
// Meter segments. The lit colours keep their hue (green, yellow, red) and stand out from an
// unlit segment by at least GraphicContrast; an unlit segment's outline shows on the window.
QColor meterUnlit(const QPalette& p);
QColor meterUnlitEdge(const QPalette& p);
QColor meterGreen(const QPalette& p);
QColor meterYellow(const QPalette& p);
QColor meterRed(const QPalette& p);
QColor value();
QColor changed();
QColor pairChanged();
QColor multiTap();
QColor fieldBase();
QColor takenBase();
QColor idleBase();
QColor frame();
QColor label();
} // namespace ink

} // namespace vimbal
