// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Live peak and pressure readings of the simulated instrument: pad hits arrive now and then and
// decay, the outputs follow the inputs, the pressure drifts slowly.

#include <chrono>
#include <random>
#include <vector>

namespace vimbal::sim {

inline constexpr int MeterSegments = 15;

class SimMeters {
  public:
    using Clock = std::chrono::steady_clock;

    explicit SimMeters(unsigned seed = 1);

    // Four peak levels (centre in, edge in, left out, right out) and two pressures (pitch, mute),
    // each 0 to 15, as they stand at `now`.
    std::vector<int> peakLevels(Clock::time_point now);
    std::vector<int> pressures(Clock::time_point now);

  private:
    void advance(Clock::time_point now);

    std::mt19937 random_;
    Clock::time_point start_;
    Clock::time_point nextHit_;
    Clock::time_point lastHit_;
    double hitCentre_ = 0.0;
    double hitEdge_ = 0.0;
};

} // namespace vimbal::sim
