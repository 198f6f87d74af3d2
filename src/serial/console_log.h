// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The console of one run: every line goes on to standard output (or another sink), and the
// newest lines are kept for the Console window. A run of identical lines is written once and
// followed by "(repeated N times)" when the run ends. A group of a few lines (the port search
// alternates two) that comes a third time and more is written twice, then
// "(the last K lines repeated N times)".
// Lines may come from any thread.

#include "serial/console.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vimbal {

class ConsoleLog {
  public:
    static constexpr std::size_t DefaultCapacity = 10000;
    // The longest group of lines whose repeats are folded.
    static constexpr std::size_t MaxPeriod = 8;

    explicit ConsoleLog(ConsoleSink out = stdoutConsole(),
                        std::size_t capacity = DefaultCapacity);
    // Ends the run that is still open.
    ~ConsoleLog();
    ConsoleLog(const ConsoleLog&) = delete;
    ConsoleLog& operator=(const ConsoleLog&) = delete;

    void add(const std::string& line);
    // Ends the current run of identical lines, writing its repeat count.
    void endRun();
    // The kept lines as written, the newest last; an open run's count so far ends them.
    std::vector<std::string> lines() const;
    // Grows with every line added, so that a view knows when to refresh.
    std::uint64_t revision() const;

    // The lines written from number `first` on (counted from the start of the run) that are
    // still kept, the number of the next line, and how often the last line was repeated since.
    struct Since {
        std::vector<std::string> lines;
        std::uint64_t next = 0;
        std::uint64_t openRepeats = 0;
    };
    Since since(std::uint64_t first) const;

    static std::string repeatedText(std::size_t period, std::uint64_t times);

  private:
    // With mutex_ held:
    void write(const std::string& line, bool isLine = true);
    void endRunLocked();

    mutable std::mutex mutex_;
    ConsoleSink out_;
    std::size_t capacity_;
    std::deque<std::string> kept_;
    std::deque<std::string> recent_; // the last lines written, without repeat notes
    std::size_t period_ = 0;         // the length of the repeating group; 0: no run
    std::size_t pos_ = 0;            // where the current repeat has got to in the group
    std::vector<std::string> held_;  // the lines of a repeat not complete yet
    std::uint64_t repeats_ = 0;
    std::uint64_t revision_ = 0;
    std::uint64_t written_ = 0;
};

// A sink that adds to `log` and keeps it alive.
ConsoleSink consoleSinkOf(std::shared_ptr<ConsoleLog> log);

} // namespace vimbal
