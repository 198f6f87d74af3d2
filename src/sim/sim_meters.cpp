// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim_meters.h"

#include <algorithm>
#include <cmath>

namespace vimbal::sim {

namespace {

// Time constant of the decay: 0.35 s after a hit its level has fallen to e^-1, about 37%.
constexpr double DecaySeconds = 0.35;

// Rounds to the nearest whole segment and then holds it within 0..15; for example 15.6 rounds to
// 16 and is shown as 15.
int clampSegments(double v) {
    return std::clamp(static_cast<int>(std::lround(v)), 0, MeterSegments);
}

double secondsBetween(SimMeters::Clock::time_point a, SimMeters::Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

} // namespace

SimMeters::SimMeters(unsigned seed)
    : random_(seed), start_(Clock::now()), nextHit_(start_), lastHit_(start_) {}

void SimMeters::advance(Clock::time_point now) {
    // Replays every hit due up to `now`, so the schedule depends only on the seed and the start
    // time, never on how often the meters are polled. Each hit picks centre only (0), edge only
    // (1) or both (2), gives each struck pad 6..15, and the next hit follows 250..1200 ms later.
    while (nextHit_ <= now) {
        std::uniform_real_distribution<double> strength(6.0, 15.0);
        std::uniform_int_distribution<int> pad(0, 2);
        std::uniform_int_distribution<int> gapMs(250, 1200);
        const int which = pad(random_);
        hitCentre_ = which != 1 ? strength(random_) : 0.0;
        hitEdge_ = which != 0 ? strength(random_) : 0.0;
        lastHit_ = nextHit_;
        nextHit_ += std::chrono::milliseconds(gapMs(random_));
    }
}

std::vector<int> SimMeters::peakLevels(Clock::time_point now) {
    advance(now);
    // For example, a centre hit of 10 struck 0.35 s ago reads 10 * e^-1 ≈ 3.68, which shows as 4
    // segments.
    const double decay = std::exp(-secondsBetween(lastHit_, now) / DecaySeconds);
    const double centre = hitCentre_ * decay;
    const double edge = hitEdge_ * decay;
    // Both outputs follow the louder input at 90%, and the right output is 95% of the left.
    const double out = std::max(centre, edge) * 0.9;
    return {clampSegments(centre), clampSegments(edge), clampSegments(out),
            clampSegments(out * 0.95)};
}

std::vector<int> SimMeters::pressures(Clock::time_point now) {
    const double t = secondsBetween(start_, now);
    // Two sines spanning 0..15 with periods of about 7.9 s and 12.6 s, offset in phase so that the
    // two pressures never move together.
    const double pitch = 7.5 + 7.5 * std::sin(t * 0.8);
    const double mute = 7.5 + 7.5 * std::sin(t * 0.5 + 1.3);
    return {clampSegments(pitch), clampSegments(mute)};
}

} // namespace vimbal::sim
