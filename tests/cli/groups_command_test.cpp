// `vimbal groups` against the simulated instrument on a pseudo-terminal: the lines it prints,
// the commands it sends, and its exit codes. Expected lines are written by hand from the
// simulator's starting project (group g entry e plays Inst tone 10g + e and Effect tone 7g + e,
// the tones named after the factory libraries).

#include "cli/cli.h"
#include "sim/sim_instrument.h"

#include <gtest/gtest.h>
#include <sstream>

namespace vimbal::cli {
namespace {

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

CliRun groupsCommand(std::vector<std::string> args) {
    CliContext context;
    context.timing.pause = std::chrono::milliseconds(5);
    context.timing.longPause = std::chrono::milliseconds(10);
    context.timing.readTimeoutDeciseconds = 1;
    context.discovery.sysRoot = "/nonexistent-sysfs";
    std::ostringstream out;
    std::ostringstream err;
    CliRun run;
    run.status = runVimbal(args, out, err, context);
    run.out = out.str();
    run.err = err.str();
    return run;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class CliGroups : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(sim.start()) << sim.lastError(); }
    sim::SimInstrument sim;
};

TEST_F(CliGroups, TsvListsEveryEntryWithNumbersAndNames) {
    const CliRun run = groupsCommand({"groups", "--tsv", "--port", sim.path()});
    ASSERT_EQ(run.status, ExitOK) << run.err;
    EXPECT_EQ(run.err, "");
    const auto lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), 8u + 12 + 16 + 20 + 4 + 10 + 40 + 1);
    EXPECT_EQ(lines[0], "A-01\t01\t01\tSnare Drum\tReverb");
    EXPECT_EQ(lines[7], "A-08\t08\t08\tX-TR HIHAT\tSpaceR");
    EXPECT_EQ(lines[8], "B-01\t11\t08\tX-ThunderS.\tSpaceR");
    EXPECT_EQ(lines[70], "C'01\t61\t43\tSnare Drum-4\tChorus-3");
    EXPECT_EQ(lines.back(), "D'01\t71\t50\tX-ThunderS.-4\tNatural Rev-3");
    EXPECT_EQ(sim.transcriptText(), "vMG0\r\nvMG1\r\nvMS1:1\r\n"
                                    "vMGD:0\r\nvMGD:1\r\nvMGD:2\r\nvMGD:3\r\n"
                                    "vMGD:4\r\nvMGD:5\r\nvMGD:6\r\nvMGD:7\r\n"
                                    "vMGE:0\r\nvMGE:1\r\nvMS1:0\r\n");
    EXPECT_EQ(sim.mode(), 0);
}

TEST_F(CliGroups, PlainTableIsAligned) {
    const CliRun run = groupsCommand({"groups", "--port", sim.path()});
    ASSERT_EQ(run.status, ExitOK) << run.err;
    const auto lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), 1u + 111);
    const std::size_t effectColumn = lines[0].find("Effect name");
    ASSERT_TRUE(lines[0].starts_with("Entry  Inst  Effect  Inst name")) << lines[0];
    EXPECT_EQ(lines[1].substr(0, 22), "A-01   01    01      S");
    EXPECT_EQ(lines[1].substr(effectColumn), "Reverb");
    EXPECT_EQ(lines[9].substr(effectColumn), "SpaceR");
    EXPECT_EQ(lines[111].substr(effectColumn), "Natural Rev-3");
}

struct ExitCase {
    const char* name;
    std::vector<std::string> args; // after "groups"; "PORT" stands for the simulator
    sim::SimFaults faults;
    int status;
    std::string err;
    bool backHome; // the instrument was reached and left in home mode
};

void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << c.name;
}

class CliGroupsExit : public CliGroups, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(CliGroupsExit, FailsWithOneLine) {
    const ExitCase& c = GetParam();
    sim.setFaults(c.faults);
    std::vector<std::string> args{"groups"};
    for (const std::string& a : c.args)
        args.push_back(a == "PORT" ? sim.path() : a);
    const CliRun run = groupsCommand(args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_TRUE(run.err.starts_with(c.err)) << run.err;
    EXPECT_EQ(run.out, "");
    if (c.backHome) {
        EXPECT_TRUE(sim.transcriptText().ends_with("vMS1:0\r\n")) << sim.transcriptText();
    }
    EXPECT_EQ(sim.mode(), 0);
}

sim::SimFaults silentOn(const char* prefix) {
    sim::SimFaults f;
    f.silentOn = {prefix};
    return f;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliGroupsExit,
    ::testing::Values(
        ExitCase{"TakesNoFile", {"x.txt"}, {}, ExitUsage, "vimbal: groups takes no FILE\n", false},
        ExitCase{"NoBridgeFound", {}, {}, ExitFailure, "vimbal: No modems were found.\n", false},
        ExitCase{"GroupReadFails",
                 {"--port", "PORT"},
                 silentOn("vMGD:3"),
                 ExitFailure,
                 "vimbal: could not read group D- from the instrument\n",
                 true},
        ExitCase{"NamesReadFails",
                 {"--port", "PORT"},
                 silentOn("vMGE:1"),
                 ExitFailure,
                 "vimbal: could not read the tone names from the instrument\n",
                 true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CliGroupsHelp, NamesTheOptions) {
    const CliRun run = groupsCommand({"groups", "--help"});
    EXPECT_EQ(run.status, ExitOK);
    EXPECT_TRUE(run.out.starts_with("usage: vimbal groups [--port PATH] [--tsv]\n")) << run.out;
}

} // namespace
} // namespace vimbal::cli
