#include "model/records.h"
#include "windows/compressor_curve.h"
#include "windows/compressor_curve_view.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace vimbal;

namespace vimbal {
void PrintTo(const CurvePoint& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ")";
}
} // namespace vimbal

namespace {

std::vector<CurvePoint> curve(int thres, int ratio, int knee, int gain) {
    std::vector<CurvePoint> points(CurveMaxPoint);
    const int n = compressorCurve({thres, ratio, knee, gain}, points);
    points.resize(static_cast<std::size_t>(n));
    return points;
}

struct HardKneeCase {
    const char* name;
    int thres, ratio, gain;
    std::vector<CurvePoint> expected;
};

} // namespace

// Expected vertices worked out by hand from the plot scale (4 points per dB, y = 192 at 0 dB).
TEST(CompressorCurve, HardKneeVertices) {
    const std::vector<HardKneeCase> cases = {
        {"threshold -20 dB, 4:1", -200, 12, 0, {{0, 0}, {112, 112}, {192, 132}}},
        {"gain +6 dB lifts by 24", -200, 12, 60, {{0, 24}, {112, 136}, {192, 156}}},
        {"gain +24 dB ends above the grid", -200, 12, 240, {{0, 96}, {112, 208}, {192, 228}}},
        {"infinite ratio is flat", -200, 20, 0, {{0, 0}, {112, 112}, {192, 112}}},
        {"1:1 is a straight line", -200, 0, 0, {{0, 0}, {112, 112}, {192, 192}}},
        {"threshold at 0 dB", 0, 12, 0, {{0, 0}, {192, 192}, {192, 192}}},
        {"-0.5 dB gain: -2 + 0.5 truncates to -1", -200, 12, -5, {{0, -1}, {112, 110}, {192, 130}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(curve(c.thres, c.ratio, 0, c.gain), c.expected);
    }
}

TEST(CompressorCurve, SoftKneeRunsFromKneeStartToKneeEnd) {
    const auto soft1 = curve(-200, 12, 1, 0);
    ASSERT_EQ(soft1.size(), 51u);
    EXPECT_EQ(soft1[0], (CurvePoint{0, 0}));
    EXPECT_EQ(soft1[1], (CurvePoint{88, 88}));    // knee starts 6 dB below the threshold
    EXPECT_EQ(soft1[48], (CurvePoint{135, 118})); // last knee vertex
    EXPECT_EQ(soft1[49], (CurvePoint{136, 118})); // knee ends 6 dB above the threshold
    EXPECT_EQ(soft1[50], (CurvePoint{192, 132}));
    for (std::size_t i = 2; i <= 48; ++i) {
        EXPECT_EQ(soft1[i].x, soft1[i - 1].x + 1) << i; // one vertex per point across the knee
        EXPECT_GE(soft1[i].y, soft1[i - 1].y) << i;     // and the curve never falls
    }

    const auto soft2 = curve(-200, 12, 2, 0);
    ASSERT_EQ(soft2.size(), 99u);
    EXPECT_EQ(soft2[1], (CurvePoint{64, 64}));
    EXPECT_EQ(soft2[96], (CurvePoint{159, 124}));
    EXPECT_EQ(soft2[97], (CurvePoint{160, 124}));
    EXPECT_EQ(soft2[98], (CurvePoint{192, 132}));
}

TEST(CompressorCurve, LowThresholdStartsTheKneeLeftOfThePlot) {
    const auto points = curve(-480, 12, 2, 0);
    ASSERT_EQ(points.size(), 99u);
    EXPECT_EQ(points[1].x, -47); // 12 dB below -48 dB: whole(-48) = trunc(-47.5)
    EXPECT_EQ(points[97], (CurvePoint{48, 12}));
}

TEST(CompressorCurve, OutOfTableRatioAndKneeStayInsideTheTables) {
    EXPECT_EQ(curve(-200, 99, 0, 0), curve(-200, 20, 0, 0));
    EXPECT_EQ(curve(-200, 12, 7, 0).size(), 99u);
    std::vector<CurvePoint> small; // grows to hold the vertices
    EXPECT_EQ(compressorCurve({-200, 12, 2, 0}, small), 99);
    EXPECT_GE(small.size(), 99u);
}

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

TEST(CompressorCurveView, SwitchPositionPerAlgorithm) {
    const int expected[] = {-1, 16, 19, 12, 14, 15, 13, 44, 15, 11, -1};
    for (int algo = 0; algo <= 10; ++algo)
        EXPECT_EQ(compressorSwitchPosition(algo), expected[algo]) << algo;
}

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
