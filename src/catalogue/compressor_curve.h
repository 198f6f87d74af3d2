// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The compressor's static transfer curve as plot vertices: input -48..0 dB maps to x 0..192,
// output L dB to y = 192 * (L / 48 + 1), y growing upward.

#include <cstdint>
#include <vector>

namespace vimbal {

struct CurvePoint {
    double x = 0;
    double y = 0;
    bool operator==(const CurvePoint&) const = default;
};

struct CompGraphParamList {
    int nThres = 0; // threshold, tenths of a dB (-480..0)
    int nRatio = 0; // index into the ratio table (1..20)
    int nKnee = 0;  // 0 hard, 1 soft1, 2 soft2
    int nGain = 0;  // make-up gain, tenths of a dB (-240..240)
};

inline constexpr int CurveMaxPoint = 192;

// Writes the curve's vertices into the front of graphPoint (growing it if needed) and returns
// their count: 3 for a hard knee, 51 or 99 for the soft knees. Out-of-table ratio or knee
// values are clamped into the tables.
int compressorCurve(const CompGraphParamList& params, std::vector<CurvePoint>& graphPoint);

// Position of the "Comp Sw" value in an Effect tone of the algorithm (1..9), -1 for others.
// Threshold, ratio and knee follow at +1, +2, +3, the gain at +6.
int compressorSwitchPosition(int algo);

} // namespace vimbal
