// SPDX-License-Identifier: GPL-3.0-or-later
// The compressor curve view of the main window.

#include "model/records.h"
#include "widgets/compressor_curve_view.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace vimbal;

namespace vimbal {
void PrintTo(const CurvePoint& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ")";
}
} // namespace vimbal

namespace {

// A Reverb tone (23 values, compressor switch at 16) with the given compressor settings.
std::vector<std::int16_t> reverb(int sw, int thres, int ratio, int knee, int gain) {
    std::vector<std::int16_t> v(23, 0);
    v[16] = static_cast<std::int16_t>(sw);
    v[17] = static_cast<std::int16_t>(thres);
    v[18] = static_cast<std::int16_t>(ratio);
    v[19] = static_cast<std::int16_t>(knee);
    v[22] = static_cast<std::int16_t>(gain);
    return v;
}

// Blue curve pixel at plot coordinates (x, y up from the bottom edge).
bool curveAt(const QImage& image, int x, int y) {
    const QColor c = image.pixelColor(x, image.height() - 1 - y);
    return c.blue() > 150 && c.red() < 120 && c.green() < 120;
}

} // namespace

TEST(CompressorCurveView, UpdateUsesTheCompressorValuesOfTheTone) {
    TestView view;
    view.updateCurve(1, reverb(1, -200, 12, 0, 60));
    EXPECT_EQ(view.nPoint(), 3);
    EXPECT_EQ(view.graphPoint()[1], (CurvePoint{112, 136}));

    // switch off: the whole point list is emptied to the origin
    view.updateCurve(1, reverb(0, -200, 12, 0, 60));
    EXPECT_EQ(view.nPoint(), 192);
    ASSERT_EQ(view.graphPoint().size(), 192u);
    for (const CurvePoint& p : view.graphPoint())
        EXPECT_EQ(p, (CurvePoint{0, 0}));

    // a SpaceZ tone: switch at 11, gain at 17
    std::vector<std::int16_t> spaceZ(18, 0);
    spaceZ[11] = 1;
    spaceZ[12] = -200;
    spaceZ[13] = 20;
    view.updateCurve(9, spaceZ);
    EXPECT_EQ(view.nPoint(), 3);
    EXPECT_EQ(view.graphPoint()[2], (CurvePoint{192, 112}));
}

TEST(CompressorCurveView, ToneTooShortForItsCompressorChangesNothing) {
    TestView view;
    view.updateCurve(1, reverb(1, -200, 12, 0, 0));
    view.updateCurve(1, std::vector<std::int16_t>(20, 1)); // gain would lie beyond the values
    view.updateCurve(0, reverb(1, 0, 0, 0, 0));            // not an effect algorithm
    ProjectToneData shortTone;                             // fewer values than it holds
    shortTone.algo = 1;
    shortTone.pNum = 20;
    shortTone.pVal = reverb(0, 0, 0, 0, 0);
    view.updateCurve(shortTone);
    EXPECT_EQ(view.nPoint(), 3);
    EXPECT_EQ(view.graphPoint()[2], (CurvePoint{192, 132}));
}

TEST(CompressorCurveView, DrawnCurveStaysUntilTheNextUpdate) {
    TestView view;
    view.resize(view.sizeHint());
    view.updateCurve(1, reverb(1, -200, 20, 0, 0)); // flat above (112, 112)

    const QImage first = view.grab().toImage();
    EXPECT_EQ(view.nPoint(), 0);
    EXPECT_TRUE(curveAt(first, 150, 112));
    EXPECT_TRUE(curveAt(first, 56, 56));

    // a later repaint (window exposed again) still shows it
    const QImage again = view.grab().toImage();
    EXPECT_TRUE(curveAt(again, 150, 112));

    // the next update replaces it
    view.updateCurve(1, reverb(0, 0, 0, 0, 0));
    const QImage off = view.grab().toImage();
    EXPECT_FALSE(curveAt(off, 150, 112));
    EXPECT_FALSE(curveAt(off, 56, 56));
}
