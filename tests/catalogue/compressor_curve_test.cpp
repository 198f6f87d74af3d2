// SPDX-License-Identifier: GPL-3.0-or-later
// The compressor's transfer curve and where its values sit in an Effect tone.

#include "catalogue/compressor_curve.h"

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

TEST(CompressorCurveView, SwitchPositionPerAlgorithm) {
    const int expected[] = {-1, 16, 19, 12, 14, 15, 13, 44, 15, 11, -1};
    for (int algo = 0; algo <= 10; ++algo)
        EXPECT_EQ(compressorSwitchPosition(algo), expected[algo]) << algo;
}
