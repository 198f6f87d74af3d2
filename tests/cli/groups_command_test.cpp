// SPDX-License-Identifier: GPL-3.0-or-later
// `vimbal groups` against the simulated instrument on a pseudo-terminal: the lines it prints,
// the commands it sends, and its exit codes. Expected lines are written by hand from the
// simulator's starting project (group g entry e plays Inst tone 10g + e and Effect tone 7g + e,
// the tones named after the factory libraries).

#include "cli/cli.h"
#include "cli_run.h"
#include "model/byte_order.h"
#include "sim/sim_instrument.h"
#include "sim/sim_project.h"

#include <gtest/gtest.h>
#include <sstream>

namespace vimbal::cli {
namespace {

using testing::CliRun;

CliRun groupsCommand(const std::vector<std::string>& args) { return testing::vimbalCli(args); }

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The simulator's starting project with group B holding `pairs`.
std::vector<std::uint8_t> projectWithGroupB(const std::vector<std::pair<int, int>>& pairs) {
    std::vector<std::uint8_t> image = sim::initialProjectImage();
    std::span<std::uint8_t> bytes(image);
    for (std::size_t e = 0; e < pairs.size(); ++e) {
        const std::size_t at = sim::ImageGroupTable + 160 + 4 * e;
        writeU16(bytes, at, static_cast<std::uint16_t>(pairs[e].first));
        writeU16(bytes, at + 2, static_cast<std::uint16_t>(pairs[e].second));
    }
    writeU16(bytes, sim::ImageGroupCounts + 2, static_cast<std::uint16_t>(pairs.size()));
    sim::sealProjectImage(image);
    return image;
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
    EXPECT_EQ(lines[70], "C'-01\t61\t43\tSnare Drum-4\tChorus-3");
    EXPECT_EQ(lines.back(), "D'-01\t71\t50\tX-ThunderS.-4\tNatural Rev-3");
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
    std::vector<std::pair<int, int>> groupB = {}; // group B's pairs instead of the simulator's
    std::string wire = {}; // when given: the whole transcript
};

void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << c.name;
}

class CliGroupsExit : public CliGroups, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(CliGroupsExit, FailsWithOneLine) {
    const ExitCase& c = GetParam();
    if (!c.groupB.empty()) {
        ASSERT_TRUE(sim.loadProjectImage(projectWithGroupB(c.groupB)));
    }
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
    if (!c.wire.empty()) {
        EXPECT_EQ(sim.transcriptText(), c.wire);
    }
    EXPECT_EQ(sim.mode(), 0);
}

sim::SimFaults silentOn(const char* prefix) {
    sim::SimFaults f;
    f.silentOn = {prefix};
    return f;
}

sim::SimFaults refused(const char* prefix) {
    sim::SimFaults f;
    f.statusOn = {{prefix, "1"}};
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
                 "vimbal: could not read group D from the instrument\n",
                 true},
        // A refusal has no count line: it is no group, not an empty one. It is the
        // instrument's answer, asked for once.
        ExitCase{"GroupReadRefused",
                 {"--port", "PORT"},
                 refused("vMGD:0"),
                 ExitFailure,
                 "vimbal: could not read group A from the instrument\n",
                 true,
                 {},
                 "vMG0\r\nvMG1\r\nvMS1:1\r\nvMGD:0\r\nvMS1:0\r\n"},
        // Tones the group editor shows as "not read": 96, and 00 (-1 on the wire).
        ExitCase{"ToneAboveTheProject",
                 {"--port", "PORT"},
                 {},
                 ExitFailure,
                 "vimbal: could not read group B from the instrument\n",
                 true,
                 {{3, 3}, {95, 95}}},
        ExitCase{"ToneBelowTheProject",
                 {"--port", "PORT"},
                 {},
                 ExitFailure,
                 "vimbal: could not read group B from the instrument\n",
                 true,
                 {{3, -1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The groups are what the command is for: names it cannot read are left empty, and stderr
// says which.
TEST_F(CliGroups, UnreadableNamesLeaveTheGroupsPrintedWithEmptyNames) {
    struct Case {
        const char* silent;
        const char* err;
        const char* firstLine;
    } cases[] = {
        {"vMGE:1", "vimbal: could not read the Effect tone names from the instrument; they are "
                   "left empty\n",
         "A-01\t01\t01\tSnare Drum\t"},
        {"vMGE", "vimbal: could not read the tone names from the instrument; they are left "
                 "empty\n",
         "A-01\t01\t01\t\t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.silent);
        sim.setFaults(silentOn(c.silent));
        const CliRun run = groupsCommand({"groups", "--tsv", "--port", sim.path()});
        EXPECT_EQ(run.status, ExitOK);
        EXPECT_EQ(run.err, c.err);
        const auto lines = linesOf(run.out);
        ASSERT_EQ(lines.size(), 111u);
        EXPECT_EQ(lines[0], c.firstLine);
        EXPECT_EQ(lines[110], std::string("D'-01\t71\t50\t") +
                                  (std::string(c.silent) == "vMGE" ? "" : "X-ThunderS.-4") +
                                  "\t");
        EXPECT_EQ(sim.mode(), 0);
    }
}

TEST(CliGroupsHelp, NamesTheOptions) {
    const CliRun run = groupsCommand({"groups", "--help"});
    EXPECT_EQ(run.status, ExitOK);
    EXPECT_TRUE(run.out.starts_with("usage: vimbal groups [--port PATH] [--tsv]\n")) << run.out;
}

} // namespace
} // namespace vimbal::cli
