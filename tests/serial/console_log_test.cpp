// SPDX-License-Identifier: GPL-3.0-or-later
#include "serial/console_log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace vimbal {
namespace {

using Lines = std::vector<std::string>;

// One row of the table below: the lines added in order, whether the check waits until the log is
// destroyed, and the exact lines the sink must have received.
struct RunCase {
    const char* name;
    Lines in;
    bool endAtClose;   // the log goes away (program exit) after the lines
    Lines out;         // what reached the sink
};

class ConsoleRuns : public ::testing::TestWithParam<RunCase> {};

// The check runs in one of two places. Inside the scope, it shows what the log wrote while a run
// may still be open. After the closing brace, it shows what destroying the log added, which is how
// a run left open at program exit gets its count.
TEST_P(ConsoleRuns, WritesARunOnceAndItsCountWhenItEnds) {
    const RunCase& c = GetParam();
    Lines written;
    {
        // The sink captures `written` by reference, so the log must be destroyed before `written`
        // goes out of scope; the inner block guarantees that.
        ConsoleLog log([&](const std::string& line) { written.push_back(line); });
        for (const std::string& line : c.in)
            log.add(line);
        if (!c.endAtClose) {
            EXPECT_EQ(written, c.out);
        }
    }
    if (c.endAtClose) {
        EXPECT_EQ(written, c.out);
    }
}

// Traced example for runEndsOnADifferentLine: the first "search" is written, the next two are only
// counted, and "found" ends the run, so the count line is written before "found". A group of lines
// must occur at least three times before it becomes a run. In groupBrokenHalfwayKeepsItsLines, the
// third "a b" pair is counted once, and the lone "a" that "c" interrupts is still written as a
// line of its own.
INSTANTIATE_TEST_SUITE_P(
    Console, ConsoleRuns,
    ::testing::Values(
        RunCase{"distinct", {"a", "b", "a"}, false, {"a", "b", "a"}},
        RunCase{"runEndsOnADifferentLine",
                {"search", "search", "search", "found"},
                false,
                {"search", "(repeated 2 times)", "found"}},
        RunCase{"openRunStaysSilent", {"x", "x", "x"}, false, {"x"}},
        RunCase{"openRunCountedAtExit", {"x", "x", "x"}, true, {"x", "(repeated 2 times)"}},
        RunCase{"emptyLinesAreLinesToo", {"", "", "y"}, false, {"", "(repeated 1 times)", "y"}},
        RunCase{"alternatingPair",
                {"Found a", "none", "Found a", "none", "Found a", "none", "Found a", "none", "ok"},
                false,
                {"Found a", "none", "Found a", "none", "(the last 2 lines repeated 2 times)",
                 "ok"}},
        RunCase{"groupBrokenHalfwayKeepsItsLines",
                {"a", "b", "a", "b", "a", "b", "a", "c"},
                false,
                {"a", "b", "a", "b", "(the last 2 lines repeated 1 times)", "a", "c"}},
        RunCase{"groupOnlyTwiceIsNoRun", {"a", "b", "a", "b", "c"}, false, {"a", "b", "a", "b", "c"}},
        RunCase{"groupCountedAtExit",
                {"a", "b", "c", "a", "b", "c", "a", "b", "c"},
                true,
                {"a", "b", "c", "a", "b", "c", "(the last 3 lines repeated 1 times)"}}),
    [](const auto& info) { return std::string(info.param.name); });

// With room for 3 lines, "1" has dropped out. `lines()` adds a "so far" line for the run still
// open, and that line takes none of the 3 places. Adding "5" closes the run, and its count becomes
// a kept line that pushes "2" and "3" out.
TEST(ConsoleLog, KeepsTheNewestLinesAndShowsAnOpenRunSoFar) {
    ConsoleLog log(silentConsole(), 3);
    for (const char* line : {"1", "2", "3", "4", "4", "4"})
        log.add(line);
    EXPECT_EQ(log.lines(), (Lines{"2", "3", "4", "(repeated 2 times) so far"}));
    log.add("5");
    EXPECT_EQ(log.lines(), (Lines{"4", "(repeated 2 times)", "5"}));
}

// `since(n)` returns the kept lines after cursor `n`, a cursor to pass next time and the repeats
// of the open run. With room for 2, the kept lines are "c" and "d", and the second "d" is reported
// as one open repeat rather than as a line.
TEST(ConsoleLog, SinceGivesOnlyNewLinesStillKept) {
    ConsoleLog log(silentConsole(), 2);
    log.add("a");
    auto first = log.since(0);
    EXPECT_EQ(first.lines, (Lines{"a"}));
    for (const char* line : {"b", "c", "d", "d"})
        log.add(line);
    const auto next = log.since(first.next);
    EXPECT_EQ(next.lines, (Lines{"c", "d"})); // "b" fell out of the kept lines
    EXPECT_EQ(next.openRepeats, 1u);
    EXPECT_TRUE(log.since(next.next).lines.empty());
}

// The revision moves on for each `add`, so a second "a" that writes nothing still counts as a
// change.
TEST(ConsoleLog, RevisionFollowsEveryLineAlsoARepeat) {
    ConsoleLog log(silentConsole());
    const auto before = log.revision();
    log.add("a");
    log.add("a");
    EXPECT_EQ(log.revision(), before + 2);
}

// Each thread writes 1000 distinct lines, so no runs form, and the capacity of 100000 evicts
// nothing. The sink lambda takes no lock of its own, so the total of 4000 also relies on the log
// never calling the sink from two threads at once.
TEST(ConsoleLog, LinesFromManyThreadsAllArrive) {
    Lines written;
    ConsoleLog log([&](const std::string& line) { written.push_back(line); }, 100000);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&log, t] {
            for (int i = 0; i < 1000; ++i)
                log.add(std::to_string(t) + ":" + std::to_string(i));
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(written.size(), 4000u);
    EXPECT_EQ(log.lines().size(), 4000u);
}

} // namespace
} // namespace vimbal
