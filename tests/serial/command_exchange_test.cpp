// SPDX-License-Identifier: GPL-3.0-or-later
#include "fake_instrument.h"
#include "serial/command_exchange.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <pthread.h>
#include <thread>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace vimbal {
namespace {

using testing::CapturedConsole;
using ::testing::ElementsAre;
using testing::FakeInstrument;
using testing::FakeStep;
using ::testing::IsEmpty;

using LinkFixture = testing::ScriptedLink;

struct StatusCase {
    const char* name;
    std::string reply;
    bool accepted;
    std::vector<std::string> lines;
};

class StatusExchange : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusExchange, JudgesTheReplyAndLogsTheCommandsOwnLines) {
    const StatusCase& c = GetParam();
    LinkFixture f(std::vector<FakeStep>{{"vMG1\r\n", c.reply}});
    const bool ok = statusExchange(f.link, "vMG1\r\n", {"[ERR] Probe", "[ERR: Probe status: "});
    EXPECT_EQ(ok, c.accepted);
    EXPECT_EQ(f.console.lines, c.lines);
    EXPECT_THAT(f.fake.finish(), IsEmpty());
    EXPECT_EQ(f.fake.received(), "vMG1\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Replies, StatusExchange,
    ::testing::Values(StatusCase{"zero", "0\r\n", true, {}},
                      StatusCase{"one", "1\r\n", false, {"[ERR: Probe status:  1"}},
                      StatusCase{"onlyCrLf", "\r\n", false, {"[ERR: Probe status:  "}},
                      StatusCase{
                          "twoStatusesInOneRead", "0\r\n0\r\n", false, {"[ERR: Probe status:  00"}},
                      StatusCase{"silence", "", false, {"[ERR] Probe"}},
                      StatusCase{"lineNoise", "\xFF\xFE\r\n", false, {"[ERR] Probe"}}),
    [](const auto& info) { return info.param.name; });

TEST(CommandExchange, ReadOnceReturnsWhatHasArrivedAndEmptyAfterTheTimeout) {
    LinkFixture f(std::vector<FakeStep>{{"vMG8\r\n", "12,34\r\n"}});
    writeCommandText(f.link, "vMG8\r\n");
    f.link.timing().sleepPause();
    EXPECT_EQ(readReplyOnce(f.link), "12,34\r\n");
    EXPECT_EQ(readReplyOnce(f.link), ""); // nothing more: empty after the read timeout
    EXPECT_TRUE(f.link.isOpen());
    EXPECT_THAT(f.fake.finish(), IsEmpty());
}

// A reply that is not waited for is picked up when it has come, without waiting for it; one that
// comes after its command was given up on is dropped before the next command is written, not
// taken for that command's reply.
TEST(CommandExchange, ALateReplyIsPickedUpWithoutWaitingOrDroppedBeforeTheNextCommand) {
    using namespace std::chrono_literals;
    LinkFixture f({{"vMG8\r\n", "1,2,3,4\r\n", 150ms},
                   {"vMG8\r\n", "5,6,7,8\r\n", 150ms},
                   {"vME5:0,1,1\r\n", "0\r\n"}});
    writeCommandText(f.link, "vMG8\r\n");
    EXPECT_EQ(readWhatHasArrived(f.link), "");
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(readWhatHasArrived(f.link), "1,2,3,4\r\n");

    writeCommandText(f.link, "vMG8\r\n");
    f.link.dropInputBeforeNextWrite();
    std::this_thread::sleep_for(400ms); // the reply comes while nobody waits for it
    EXPECT_EQ(exchangeStatus(f.link, "vME5:0,1,1\r\n", {"[ERR] X", "[ERR: X status: "}),
              StatusResult::Accepted);
    EXPECT_TRUE(f.link.isOpen());
    EXPECT_THAT(f.fake.finish(), IsEmpty());
}

TEST(CommandExchange, ReadingUntilQuietStopsAtAFullBufferAndLeavesTheRestQueued) {
    const std::string longReply(TextReplyBufferSize + 904, 'n');
    LinkFixture f(std::vector<FakeStep>{{"vMGE:0\r\n", longReply}});
    writeCommandText(f.link, "vMGE:0\r\n");
    const std::string first = readReplyUntilQuiet(f.link);
    EXPECT_EQ(first.size(), TextReplyBufferSize);
    EXPECT_EQ(readReplyUntilQuiet(f.link).size(), 904u);
    EXPECT_THAT(f.fake.finish(), IsEmpty());
}

TEST(CommandExchange, BinaryReadKeepsEveryByteUpToItsBuffer) {
    std::string bytes;
    for (std::size_t i = 0; i < BinaryReplyBufferSize + 100; ++i) {
        bytes.push_back(static_cast<char>(i * 7 % 256)); // every value: NUL, CR, LF, XON, 0xFF
    }
    LinkFixture f(std::vector<FakeStep>{{"vME8:0,1\r\n", bytes}});
    writeCommandText(f.link, "vME8:0,1\r\n");
    std::vector<std::uint8_t> out{1, 2, 3};
    EXPECT_EQ(readBytesUntilQuiet(f.link, out), static_cast<long>(BinaryReplyBufferSize));
    ASSERT_EQ(out.size(), BinaryReplyBufferSize);
    EXPECT_EQ(out, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + out.size()));

    std::vector<std::uint8_t> rest;
    EXPECT_EQ(readBytesUntilQuiet(f.link, rest), 100);
    std::vector<std::uint8_t> none{9};
    EXPECT_EQ(readBytesUntilQuiet(f.link, none), 0);
    EXPECT_THAT(none, IsEmpty());
    EXPECT_THAT(f.fake.finish(), IsEmpty());
}

// Long enough that the fake's hang-up lands while a read is waiting.
LinkTiming patientTiming() {
    LinkTiming t = testing::fastTiming();
    t.readTimeoutDeciseconds = 5;
    return t;
}

TEST(CommandExchange, AHangUpMidReplyIsAReadErrorThatClosesTheLink) {
    LinkFixture f(std::vector<FakeStep>{{"vMG0\r\n", "VIM", std::chrono::milliseconds(0), true}},
                  patientTiming());
    writeCommandText(f.link, "vMG0\r\n");
    EXPECT_EQ(readReplyUntilQuiet(f.link), "");
    EXPECT_FALSE(f.link.isOpen());
    // Closing a hung-up line still attempts every step and reports each failure.
    EXPECT_THAT(f.console.lines,
                ElementsAre("Error waiting for drain - Input/output error(5).",
                            "Error resetting tty attributes - Input/output error(5).\n"));

    // The dead link is never written through again; reads on it are empty.
    f.console.lines.clear();
    writeCommandText(f.link, "vMG1\r\n");
    EXPECT_THAT(f.console.lines, ElementsAre("Error writing to modem - Bad file descriptor(9)."));
    EXPECT_EQ(readReplyOnce(f.link), "");
    std::vector<std::uint8_t> out{7};
    EXPECT_EQ(readBytesUntilQuiet(f.link, out), -1);
    EXPECT_THAT(out, ElementsAre(7));
}

TEST(CommandExchange, AWriteToAHungUpLineFailsAndClosesTheLink) {
    LinkFixture f(std::vector<FakeStep>{{"vMG0\r\n", "", std::chrono::milliseconds(0), true}},
                  patientTiming());
    writeCommandText(f.link, "vMG0\r\n");
    EXPECT_TRUE(f.fake.finish().empty());
    writeCommandText(f.link, "vMG1\r\n");
    EXPECT_FALSE(f.link.isOpen());
    ASSERT_FALSE(f.console.lines.empty());
    EXPECT_EQ(f.console.lines.front(), "Error writing to modem - Input/output error(5).");
}

// The line dropped while nothing was being read: a hung-up terminal then reads as 0 bytes, the
// same as a quiet line, and only its poll flags tell the two apart. Every reader must take it
// for the error it is and close the link, or the caller reports silence instead of a lost link.
TEST(CommandExchange, AReadOnALineThatHasAlreadyHungUpIsAnError) {
    using Reader = std::function<void(SerialLink&)>;
    const std::vector<std::pair<const char*, Reader>> readers = {
        {"once", [](SerialLink& l) { EXPECT_EQ(readReplyOnce(l), ""); }},
        {"until quiet", [](SerialLink& l) { EXPECT_EQ(readReplyUntilQuiet(l), ""); }},
        {"until complete",
         [](SerialLink& l) {
             EXPECT_EQ(readReplyUntilComplete(l, [](std::string_view) { return true; }), "");
         }},
        {"bytes until quiet",
         [](SerialLink& l) {
             std::vector<std::uint8_t> out{7};
             EXPECT_EQ(readBytesUntilQuiet(l, out), -1);
         }},
        {"bytes until complete",
         [](SerialLink& l) {
             const BinaryRead r =
                 readBytesUntilComplete(l, [](std::span<const std::uint8_t>) { return 4u; });
             EXPECT_EQ(r.end, BinaryReadEnd::Error);
         }},
    };
    for (const auto& [name, read] : readers) {
        SCOPED_TRACE(name);
        LinkFixture f(std::vector<FakeStep>{{"vMG0\r\n", "", std::chrono::milliseconds(0), true}},
                      patientTiming());
        writeCommandText(f.link, "vMG0\r\n");
        ASSERT_TRUE(f.fake.finish().empty());
        read(f.link);
        EXPECT_FALSE(f.link.isOpen());
    }
}

// Sends the calling thread a signal with an empty handler every few milliseconds, as a
// profiler's timer or a terminal's signals would, until destroyed or `Limit` signals were sent.
class Interruptions {
  public:
    static constexpr int Limit = 400; // two seconds' worth
    Interruptions() : target_(::pthread_self()) {
        struct sigaction action {};
        action.sa_handler = [](int) {};
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGUSR1, &action, &saved_);
        thread_ = std::thread([this] {
            for (; sent_ < Limit && !stop_; ++sent_) {
                ::pthread_kill(target_, SIGUSR1);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~Interruptions() {
        stop_ = true;
        thread_.join();
        ::sigaction(SIGUSR1, &saved_, nullptr);
    }
    int sent() const { return sent_; }

  private:
    pthread_t target_;
    struct sigaction saved_ {};
    std::atomic<int> sent_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A wait for the line to go quiet is timed from its start: each interruption must not start it
// over, or a steady stream of them keeps the read from ever ending.
TEST(CommandExchange, InterruptionsDoNotStartTheQuietWaitOver) {
    struct Case {
        const char* name;
        std::string reply;
        std::function<std::string(SerialLink&)> read;
    };
    const std::vector<Case> cases = {
        {"read once on a silent line", "", [](SerialLink& l) { return readReplyOnce(l); }},
        {"guard read after a complete reply", "a\r\nb\r\n",
         [](SerialLink& l) {
             return readReplyUntilComplete(l, [](std::string_view r) {
                 return std::count(r.begin(), r.end(), '\n') >= 2;
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkFixture f(std::vector<FakeStep>{{"vMG8\r\n", c.reply}});
        writeCommandText(f.link, "vMG8\r\n");
        f.link.timing().sleepPause();
        int sentBeforeTheEnd;
        std::string reply;
        {
            Interruptions interruptions;
            reply = c.read(f.link);
            sentBeforeTheEnd = interruptions.sent();
        }
        EXPECT_EQ(reply, c.reply);
        EXPECT_LT(sentBeforeTheEnd, Interruptions::Limit)
            << "the read ended only once the interruptions had stopped";
        EXPECT_TRUE(f.link.isOpen());
        EXPECT_THAT(f.fake.finish(), IsEmpty());
    }
}

// A read timeout long enough that bytes arriving 0.3 s late still belong to a read until quiet,
// while the 50 ms guard of a length-aware read has long ended.
LinkTiming lateBytesTiming(bool strict) {
    LinkTiming t = testing::fastTiming();
    t.readTimeoutDeciseconds = 10;
    t.strict = strict;
    return t;
}

constexpr auto Late = std::chrono::milliseconds(300);

bool twoLines(std::string_view r) {
    return std::count(r.begin(), r.end(), '\n') >= 2;
}

struct LengthAwareCase {
    const char* name;
    std::vector<FakeStep> script; // after "vMGX\r\n"
    bool strict;
    std::string reply;
    std::string next; // what the next read finds
};

class LengthAwareText : public ::testing::TestWithParam<LengthAwareCase> {};

TEST_P(LengthAwareText, EndsOnACompleteReplyAndKeepsStrayBytesFromTheNextCommand) {
    const LengthAwareCase& c = GetParam();
    LinkFixture f(c.script, lateBytesTiming(c.strict));
    writeCommandText(f.link, "vMGX\r\n");
    EXPECT_EQ(readReplyUntilComplete(f.link, twoLines), c.reply);
    EXPECT_EQ(readReplyUntilQuiet(f.link), c.next);
    EXPECT_THAT(f.fake.finish(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Replies, LengthAwareText,
    ::testing::Values(
        // Complete: the read ends there; what comes much later is left for the next read.
        LengthAwareCase{"complete", {{"vMGX\r\n", "a\r\nb\r\n"}, {"", "late\r\n", Late}},
                        false, "a\r\nb\r\n", "late\r\n"},
        // A stray byte right behind the reply is taken by the guard read, not by the next one.
        LengthAwareCase{"strayByte", {{"vMGX\r\n", "a\r\nb\r\nX"}}, false, "a\r\nb\r\nX", ""},
        // Short: the read waits for the line to go quiet and returns what came.
        LengthAwareCase{"short", {{"vMGX\r\n", "a\r\n"}, {"", "b", Late}}, false, "a\r\nb", ""}),
    [](const auto& info) { return info.param.name; });

std::size_t lengthPrefixed(std::span<const std::uint8_t> r) {
    return r.size() < 2 ? 0 : 2 + (r[0] | r[1] << 8);
}

std::vector<std::uint8_t> asBytes(const std::string& s) {
    return {s.begin(), s.end()};
}

TEST(CommandExchange, BinaryReadEndsWithTheAnnouncedLengthAndReportsProgress) {
    const std::string packet = std::string("\x05\x00", 2) + "ABCDE";
    LinkFixture f(std::vector<FakeStep>{{"vME8:0,1\r\n", packet}, {"", "Z", Late}},
                  lateBytesTiming(false));
    writeCommandText(f.link, "vME8:0,1\r\n");
    std::vector<std::pair<std::size_t, std::size_t>> seen;
    const BinaryRead read = readBytesUntilComplete(f.link, lengthPrefixed, [&](auto done, auto total) {
        seen.emplace_back(done, total);
        return true;
    });
    EXPECT_EQ(read.end, BinaryReadEnd::Complete);
    EXPECT_EQ(read.bytes, asBytes(packet));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), std::make_pair(std::size_t{7}, std::size_t{7}));
    EXPECT_EQ(readReplyUntilQuiet(f.link), "Z");
    EXPECT_THAT(f.fake.finish(), IsEmpty());
}

TEST(CommandExchange, BinaryReadOfAShortReplyEndsWhenTheLineGoesQuiet) {
    const std::string partial = std::string("\x09\x00", 2) + "ABC";
    for (const bool strict : {false, true}) {
        LinkFixture f(std::vector<FakeStep>{{"vME8:0,1\r\n", partial}, {"", "D", Late}},
                      lateBytesTiming(strict));
        writeCommandText(f.link, "vME8:0,1\r\n");
        const BinaryRead read = readBytesUntilComplete(f.link, lengthPrefixed);
        EXPECT_EQ(read.end, BinaryReadEnd::Quiet) << strict;
        EXPECT_EQ(read.bytes, asBytes(partial + "D")) << strict;
        EXPECT_THAT(f.fake.finish(), IsEmpty());
    }
}

TEST(CommandExchange, StrictBinaryReadWaitsForQuietEvenWhenComplete) {
    const std::string packet = std::string("\x02\x00", 2) + "AB";
    LinkFixture f(std::vector<FakeStep>{{"vME8:0,1\r\n", packet}, {"", "Z", Late}},
                  lateBytesTiming(true));
    writeCommandText(f.link, "vME8:0,1\r\n");
    const BinaryRead read = readBytesUntilComplete(f.link, lengthPrefixed);
    EXPECT_EQ(read.end, BinaryReadEnd::Quiet);
    EXPECT_EQ(read.bytes, asBytes(packet + "Z"));
    EXPECT_THAT(f.fake.finish(), IsEmpty());
}

TEST(CommandExchange, CancelledBinaryReadDropsTheRestOfTheReply) {
    const std::string packet = std::string("\x00\x10", 2) + std::string(4096, 'p');
    LinkFixture f(std::vector<FakeStep>{{"vME8:0,1\r\n", packet}}, lateBytesTiming(false));
    writeCommandText(f.link, "vME8:0,1\r\n");
    const BinaryRead read =
        readBytesUntilComplete(f.link, lengthPrefixed, [](auto, auto) { return false; });
    EXPECT_EQ(read.end, BinaryReadEnd::Cancelled);
    EXPECT_THAT(read.bytes, IsEmpty());
    // Nothing of the cancelled reply is left for the next command.
    EXPECT_EQ(readReplyOnce(f.link), "");
    EXPECT_THAT(f.fake.finish(), IsEmpty());
}

TEST(CommandExchange, PiecewiseWriteSendsTheSameBytesAndReportsEachPiece) {
    std::string bytes(1000, 'w');
    LinkFixture f(std::vector<FakeStep>{{bytes, ""}});
    std::vector<std::size_t> done;
    writeCommandBytes(f.link, asBytes(bytes), [&](std::size_t d, std::size_t total) {
        EXPECT_EQ(total, 1000u);
        done.push_back(d);
        return true;
    });
    EXPECT_THAT(done, ElementsAre(0, 256, 512, 768, 1000));
    EXPECT_THAT(f.fake.finish(), IsEmpty());
    EXPECT_EQ(f.fake.received(), bytes);
}

TEST(CommandExchange, StripCrLfRemovesOnlyPairs) {
    EXPECT_EQ(stripCrLf("0\r\n"), "0");
    EXPECT_EQ(stripCrLf("a\rb\nc\r\n\r\n"), "a\rb\nc");
    EXPECT_EQ(stripCrLf("\n\r\n\r"), "\n\r");
}

} // namespace
} // namespace vimbal
