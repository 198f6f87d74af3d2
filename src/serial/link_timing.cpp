// SPDX-License-Identifier: GPL-3.0-or-later
#include "link_timing.h"

#include <thread>

namespace vimbal {

void LinkTiming::sleep(std::chrono::microseconds d) const {
    // A set sleeper replaces the real wait, so a pause costs no time unless the sleeper spends it.
    if (sleeper) {
        sleeper(d);
    } else {
        std::this_thread::sleep_for(d);
    }
}

} // namespace vimbal
