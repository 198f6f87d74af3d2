// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/compressor_curve.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vimbal {

namespace {

// compression ratio by ratio index; the last entry stands for an infinite ratio
constexpr std::array<double, 21> RatioTable = {1.0, 1.1, 1.2, 1.3, 1.4,  1.5,  1.6,
                                               1.7, 1.8, 1.9, 2.0, 3.0,  4.0,  5.0,
                                               6.0, 7.0, 8.0, 9.0, 10.0, 20.0, 8388607.0};

// the integer part of v + 0.5, taken toward zero
double whole(double v) {
    return std::trunc(v + 0.5);
}

} // namespace

int compressorCurve(const CompGraphParamList& params, std::vector<CurvePoint>& graphPoint) {
    constexpr double full = CurveMaxPoint;
    // Out-of-table indexes read the first or last entry; index 20 is the near-infinite ratio.
    const int ratioIndex = std::clamp(params.nRatio, 0, static_cast<int>(RatioTable.size()) - 1);
    const int knee = std::clamp(params.nKnee, 0, 2);

    const double e = RatioTable[static_cast<std::size_t>(ratioIndex)];
    // g is the make-up gain as a fraction of the 48 dB span: nGain 120 (12.0 dB) gives 0.025,
    // which lifts every y by 192 * 0.025 = 4.8.
    const double g = params.nGain * 0.1 / 48.0;
    const double m = params.nThres * 0.1;
    // h is half the knee width in dB: 6 for soft1 and 12 for soft2, so the knee spans 2h dB, which
    // is 4 * 2h = 48 or 96 plot units.
    const double h = knee * 12 * 0.5;
    // Knee point count is 0, 48 or 96. Together with the start, knee-end and 0 dB vertices this
    // gives 3, 51 or 99 points.
    const int n = knee * 48;

    const auto count = static_cast<std::size_t>(n + 3);
    // The vector only grows; points past the returned count are left as they were, so callers must
    // use the count.
    if (graphPoint.size() < count)
        graphPoint.resize(count);

    // First vertex at input -48 dB. The output is -48 dB plus the gain, so y is 192 * g.
    graphPoint[0] = {0, whole(full * g)};
    if (knee != 0) {
        // t is the knee start on the 0..1 scale. For threshold -24 dB with soft1, t = (-24 - 6) /
        // 48 + 1 = 0.375, so x starts at 72.
        const double t = (m - h) / 48.0 + 1.0;
        for (int i = 0; i < n; ++i) {
            const double w = static_cast<double>(i) / n;
            const double y = n * (w / e + (2 - w) * ((1 - 1 / e) * 0.5 * w)) + full * (g + t);
            graphPoint[static_cast<std::size_t>(i) + 1] = {whole(i + full * t), whole(y)};
        }
    }
    const double thresholdFraction = m / 48.0 + 1.0;
    // Knee end at input m + h dB; with a hard knee h is 0, so this is the threshold itself. For
    // threshold -24 dB, ratio 2:1 and no gain this gives (96, 96).
    graphPoint[static_cast<std::size_t>(n) + 1] = {
        whole(full * ((m + h) / 48.0 + 1.0)), whole(full * (h / 48.0 / e + thresholdFraction + g))};
    // Vertex at 0 dB input. For the same example, 192 * (0 + 0.5 / 2 + 0.5) = 144.
    graphPoint[static_cast<std::size_t>(n) + 2] = {
        full, whole(full * (g + (1 - thresholdFraction) / e + thresholdFraction))};
    return n + 3;
}

int compressorSwitchPosition(int algo) {
    // Entry 0 is a placeholder, so the algorithm number indexes the array directly.
    constexpr std::array<int, 10> positions = {-1, 16, 19, 12, 14, 15, 13, 44, 15, 11};
    if (algo < 1 || algo > 9)
        return -1;
    return positions[static_cast<std::size_t>(algo)];
}

} // namespace vimbal
