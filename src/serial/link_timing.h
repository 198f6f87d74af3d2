// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fixed waits of the instrument dialogue. Production uses the defaults (or strict timing when
// the user asks for it); tests pass shorter ones so that reading until the line is quiet does not
// cost three seconds.

#include <chrono>
#include <functional>

namespace vimbal {

struct LinkTiming {
    // Between writing a command and reading its reply.
    std::chrono::microseconds pause{20'000};
    // The same for the rename, the tone-name queries and the project read.
    std::chrono::microseconds longPause{50'000};
    // VTIME in tenths of a second: a read returns 0 bytes after this much silence. 1..255.
    int readTimeoutDeciseconds = 30;
    // Strict timing keeps to the instrument's documented waits: a long reply is read until the
    // line has been quiet for the read timeout. Otherwise a reply whose length is known ends as
    // soon as it is complete, followed by a guard read that waits only `guardQuiet` of silence
    // for stray trailing bytes.
    bool strict = false;
    std::chrono::milliseconds guardQuiet{50};
    // How a pause is carried out; empty means sleeping the calling thread.
    std::function<void(std::chrono::microseconds)> sleeper;

    void sleep(std::chrono::microseconds d) const;
    void sleepPause() const { sleep(pause); }
    void sleepLongPause() const { sleep(longPause); }
};

} // namespace vimbal
