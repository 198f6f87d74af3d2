#pragma once
// The fixed waits of the instrument dialogue. Production always uses the defaults; tests pass
// shorter ones so that reading until the line is quiet does not cost three seconds.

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
    // How a pause is carried out; empty means sleeping the calling thread.
    std::function<void(std::chrono::microseconds)> sleeper;

    void sleep(std::chrono::microseconds d) const;
    void sleepPause() const { sleep(pause); }
    void sleepLongPause() const { sleep(longPause); }
};

} // namespace vimbal
