// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A scripted stand-in for the instrument on a real pseudo-terminal. It expects the exact bytes of
// each step in order, answers with the step's reply, records everything it received and notes
// every byte it did not expect.

#include "serial/console.h"
#include "serial/link_timing.h"
#include "serial/serial_link.h"

#include <atomic>
#include <chrono>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vimbal::testing {

struct FakeStep {
    std::string expect;                 // bytes the instrument must receive next
    std::string reply;                  // bytes it answers (may be empty: silence)
    std::chrono::milliseconds delay{0}; // before answering
    bool hangUp = false;                // close the line after the reply
};

class FakeInstrument {
  public:
    explicit FakeInstrument(std::vector<FakeStep> script = {});
    ~FakeInstrument();
    FakeInstrument(const FakeInstrument&) = delete;
    FakeInstrument& operator=(const FakeInstrument&) = delete;

    const std::string& path() const { return path_; }
    // The pseudo-terminal's slave side as the test keeps it open, to inspect its attributes.
    int observerFd() const { return observer_; }

    // Waits until the script has run (or a second has passed), stops, and returns the problems:
    // unexpected bytes, steps never reached.
    std::vector<std::string> finish();
    std::string received() const;

  private:
    void run();
    void take(const char* data, std::size_t size); // with mutex_ held
    void writeReply(const std::string& reply);     // with mutex_ held

    std::vector<FakeStep> script_;
    int master_ = -1;
    int observer_ = -1;
    std::string path_;
    mutable std::mutex mutex_;
    std::string received_;
    std::string pending_;
    std::vector<std::string> problems_;
    std::size_t step_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Short waits so that reading until quiet costs 0.1 s.
LinkTiming fastTiming();

// A console that keeps its lines.
struct CapturedConsole {
    std::vector<std::string> lines;
    ConsoleSink sink() {
        return [this](const std::string& line) { lines.push_back(line); };
    }
};

// A fake instrument, a link opened to it with short waits, and the link's console lines (the
// open's own lines cleared).
struct ScriptedLink {
    explicit ScriptedLink(std::vector<FakeStep> script, LinkTiming timing = fastTiming())
        : fake(std::move(script)), link(openSerialLink(fake.path(), console.sink(), timing)) {
        console.lines.clear();
    }
    ScriptedLink(std::initializer_list<FakeStep> script, LinkTiming timing = fastTiming())
        : ScriptedLink(std::vector<FakeStep>(script), std::move(timing)) {}
    CapturedConsole console;
    FakeInstrument fake;
    SerialLink link;
};

// Text with CR and LF spelled out, for readable failure messages.
std::string visible(const std::string& bytes);

} // namespace vimbal::testing
