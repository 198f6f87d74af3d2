// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's timers and delayed calls in one value. The program always uses the
// defaults; tests against the simulator pass shorter ones.

#include <chrono>

namespace vimbal {

struct UiTiming {
    using ms = std::chrono::milliseconds;
    ms portSearchInterval{50};   // timerForConnect
    ms syncInterval{40};         // timerForSync
    ms connectEnableDelay{4000}; // Connect enabled this long after the bridge is found
    ms infoClearDelay{5000};     // TextFieldInfo cleared this long after a message
    ms confirmBackground{1000};  // yellow "taken" background of a field
    ms scrollDelay{100};         // TopView scrolled to its top after loading
    // An instrument silent on the meter poll is asked again after the first wait, then after
    // twice as long each time, up to the longest wait.
    ms silentProbeFirst{250};
    ms silentProbeLongest{2000};

    static UiTiming defaults() { return {}; }
};

} // namespace vimbal
