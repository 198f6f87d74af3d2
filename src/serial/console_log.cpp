// SPDX-License-Identifier: GPL-3.0-or-later
#include "serial/console_log.h"

#include <algorithm>
#include <utility>

namespace vimbal {

// A capacity of 0 is raised to 1, so the newest written line is always kept.
ConsoleLog::ConsoleLog(ConsoleSink out, std::size_t capacity)
    : out_(std::move(out)), capacity_(capacity == 0 ? 1 : capacity) {}

ConsoleLog::~ConsoleLog() { endRun(); }

// Period 1 and 3 times gives "(repeated 3 times)"; period 2 and 4 times gives "(the last 2 lines
// repeated 4 times)".
std::string ConsoleLog::repeatedText(std::size_t period, std::uint64_t times) {
    const std::string count = "repeated " + std::to_string(times) + " times)";
    return period == 1 ? "(" + count : "(the last " + std::to_string(period) + " lines " + count;
}

void ConsoleLog::add(const std::string& line) {
    std::lock_guard lock(mutex_);
    ++revision_;
    if (period_ > 0) {
        // In a run, recent_ ends with one copy of the group, so the expected line is the pos_-th
        // of the last period_ written lines. Matching lines are held, not written; each completed
        // group adds one repeat and drops what was held.
        if (line == recent_[recent_.size() - period_ + pos_]) {
            held_.push_back(line);
            if (++pos_ == period_) {
                ++repeats_;
                pos_ = 0;
                held_.clear();
            }
            return;
        }
        // A line that breaks the run first flushes the count and the held lines, then is handled
        // below as a new line, so it may start a run of its own.
        endRunLocked();
    }
    // A line equal to the last written one opens a period-1 run that already counts this second
    // copy, and is not written.
    if (!recent_.empty() && recent_.back() == line) {
        period_ = 1;
        pos_ = 0;
        repeats_ = 1;
        return;
    }
    // Written before the search, so the new line is the end of recent_ that the search compares.
    write(line);
    // A group of lines written twice in a row is a run from its third time on.
    for (std::size_t p = 2; p <= MaxPeriod && 2 * p <= recent_.size(); ++p) {
        // Compares the last p lines with the p before them; the loop breaks at the first match, so
        // the shortest period wins. Example: after A B A B, p = 2 matches, and a third A is then
        // held.
        if (std::equal(recent_.end() - static_cast<std::ptrdiff_t>(p), recent_.end(),
                       recent_.end() - static_cast<std::ptrdiff_t>(2 * p))) {
            period_ = p;
            pos_ = 0;
            break;
        }
    }
}

ConsoleSink consoleSinkOf(std::shared_ptr<ConsoleLog> log) {
    // The sink owns a shared_ptr copy, so the log lives as long as any copy of the sink.
    return [log = std::move(log)](const std::string& line) { log->add(line); };
}

void ConsoleLog::endRun() {
    std::lock_guard lock(mutex_);
    endRunLocked();
}

// Writes the count of the complete repeats, then the lines of a repeat that broke off.
void ConsoleLog::endRunLocked() {
    if (repeats_ > 0)
        write(repeatedText(period_, repeats_), false);
    repeats_ = 0;
    period_ = 0;
    pos_ = 0;
    std::vector<std::string> held = std::move(held_);
    held_.clear();
    for (const std::string& line : held)
        write(line);
}

// written_ numbers every written line for since(); kept_ is trimmed to capacity_; recent_ keeps 2
// * MaxPeriod = 16 lines, enough to compare two groups of 8.
void ConsoleLog::write(const std::string& line, bool isLine) {
    if (out_)
        out_(line);
    kept_.push_back(line);
    ++written_;
    while (kept_.size() > capacity_)
        kept_.pop_front();
    if (isLine) {
        recent_.push_back(line);
        if (recent_.size() > 2 * MaxPeriod)
            recent_.pop_front();
    }
}

std::vector<std::string> ConsoleLog::lines() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> all(kept_.begin(), kept_.end());
    if (repeats_ > 0)
        all.push_back(repeatedText(period_, repeats_) + " so far");
    all.insert(all.end(), held_.begin(), held_.end());
    return all;
}

ConsoleLog::Since ConsoleLog::since(std::uint64_t first) const {
    std::lock_guard lock(mutex_);
    Since result;
    const std::uint64_t firstKept = written_ - kept_.size();
    for (std::uint64_t n = std::max(first, firstKept); n < written_; ++n)
        result.lines.push_back(kept_[static_cast<std::size_t>(n - firstKept)]);
    result.next = written_;
    result.openRepeats = repeats_;
    return result;
}

std::uint64_t ConsoleLog::revision() const {
    std::lock_guard lock(mutex_);
    // Unlike written_, revision_ also grows for lines folded into a run that write nothing.
    return revision_;
}

} // namespace vimbal
