// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/palette_colour.h"

#include <QGuiApplication>
#include <algorithm>
#include <cmath>

namespace vimbal {

namespace {

// Turns one sRGB channel (0 to 1) into linear light: a straight line below 0.04045 and a 2.4 power
// above it, so 0.5 gives about 0.214.
double channel(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Relative luminance: the three weights add up to 1, so white gives 1 and black gives 0, and green
// counts most.
double luminance(const QColor& colour) {
    const QColor c = colour.toRgb();
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
           0.0722 * channel(c.blueF());
}

// A ground counts as dark below a luminance of 0.18. A mid grey of 128 per channel gives about
// 0.216, so it counts as light and text on it is darkened.
bool isDark(const QColor& ground) {
    return luminance(ground) < 0.18;
}

// `a` moved towards `b` by `share` (0 .. 1).
QColor mix(const QColor& a, const QColor& b, double share) {
    const QColor x = a.toRgb();
    const QColor y = b.toRgb();
    // This lambda hides the file's channel(). It rounds each channel: mixing 0 towards 255 by 0.10
    // gives 25.5, which becomes 26. A share of 0 gives `a` and 1 gives `b`. The result is opaque,
    // whatever alpha the inputs had.
    auto channel = [share](int from, int to) {
        return static_cast<int>(std::lround(from + (to - from) * share));
    };
    return QColor(channel(x.red(), y.red()), channel(x.green(), y.green()),
                  channel(x.blue(), y.blue()));
}

// The palette is read on each call, so the no-argument colours below follow a palette change
// without caching.
QPalette appPalette() {
    return QGuiApplication::palette();
}

} // namespace

// The 0.05 offset keeps the ratio finite. Black against white gives 1.05 / 0.05 = 21, and a colour
// against itself gives 1. The order of the arguments does not matter.
double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor& wanted, const QColor& ground, double ratio) {
    if (contrastRatio(wanted, ground) >= ratio)
        return wanted;
    // Towards white on a dark ground, towards black on a light one, in small steps of lightness.
    const bool lighten = isDark(ground);
    const QColor hsl = wanted.toHsl();
    const float h = hsl.hslHueF();
    const float s = hsl.hslSaturationF();
    float l = hsl.lightnessF();
    // Steps of 0.01 in lightness, clamped to 0..1, so 100 steps reach the end of the range from
    // any start. Hue and saturation stay fixed.
    for (int step = 0; step < 100; ++step) {
        l = lighten ? std::min(1.0F, l + 0.01F) : std::max(0.0F, l - 0.01F);
        const QColor candidate = QColor::fromHslF(h, s, l).toRgb();
        if (contrastRatio(candidate, ground) >= ratio)
            return candidate;
    }
    // Reached only when even the lightest or darkest shade of the hue falls short of the ratio.
    return lighten ? QColor(Qt::white) : QColor(Qt::black);
}

namespace ink {

QColor value(const QPalette& p) {
    return readableOn(p.color(QPalette::Active, QPalette::Text), fieldBase(p));
}
QColor changed(const QPalette& p) {
    return readableOn(QColor(Qt::red), fieldBase(p));
}
QColor pairChanged(const QPalette& p) {
    return readableOn(QColor(255, 176, 0), fieldBase(p));
}
QColor multiTap(const QPalette& p) {
    // Unlike the value colours, this is checked against the Window role, not Base.
    return readableOn(QColor(Qt::blue), p.color(QPalette::Active, QPalette::Window));
}
QColor fieldBase(const QPalette& p) {
    return p.color(QPalette::Active, QPalette::Base);
}
QColor takenBase(const QPalette& p) {
    // A yellow on which the value's text still reads.
    const QColor text = p.color(QPalette::Active, QPalette::Text);
    // A bright yellow behind dark text and a dark olive behind light text. The colour is then
    // shifted until the palette's text reads on it.
    return readableOn(isDark(text) ? QColor(Qt::yellow) : QColor(110, 96, 0), text);
}
QColor idleBase(const QPalette& p) {
    // darker(108) divides the button colour's value by 1.08, so the field is a little darker than
    // a button.
    return p.color(QPalette::Active, QPalette::Button).darker(108);
}
QColor frame(const QPalette& p) {
    return p.color(QPalette::Active, QPalette::Dark);
}

QColor label(const QPalette& p) {
    return readableOn(p.color(QPalette::Active, QPalette::WindowText),
                      p.color(QPalette::Active, QPalette::Window));
}

// Only 10% of the way from the window towards its text colour. This is a faint shape that is not
// itself checked for contrast.
QColor meterUnlit(const QPalette& p) {
    return mix(p.color(QPalette::Active, QPalette::Window),
               p.color(QPalette::Active, QPalette::WindowText), 0.10);
}
QColor meterUnlitEdge(const QPalette& p) {
    // 45% of the way towards the text colour, then pushed until it stands 3:1 against the window.
    return readableOn(mix(p.color(QPalette::Active, QPalette::Window),
                          p.color(QPalette::Active, QPalette::WindowText), 0.45),
                      p.color(QPalette::Active, QPalette::Window), GraphicContrast);
}
// Each lit colour is measured against the unlit segment it replaces, not against the window.
QColor meterGreen(const QPalette& p) {
    return readableOn(QColor(55, 210, 74), meterUnlit(p), GraphicContrast);
}
QColor meterYellow(const QPalette& p) {
    return readableOn(QColor(255, 210, 31), meterUnlit(p), GraphicContrast);
}
QColor meterRed(const QPalette& p) {
    return readableOn(QColor(255, 59, 48), meterUnlit(p), GraphicContrast);
}

// There are no no-argument forms of the meter colours here, so callers pass a palette for those.
QColor label() { return label(appPalette()); }
QColor value() { return value(appPalette()); }
QColor changed() { return changed(appPalette()); }
QColor pairChanged() { return pairChanged(appPalette()); }
QColor multiTap() { return multiTap(appPalette()); }
QColor fieldBase() { return fieldBase(appPalette()); }
QColor takenBase() { return takenBase(appPalette()); }
QColor idleBase() { return idleBase(appPalette()); }
QColor frame() { return frame(appPalette()); }

} // namespace ink

} // namespace vimbal
