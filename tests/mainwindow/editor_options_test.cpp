// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's command line.

#include "app/editor_options.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace vimbal {
namespace {

// Checks parseEditorOptions against a table of argument lists and, when the build names the editor
// program, runs that program to see how it answers. Each OptionsCase row gives the arguments,
// whether parsing succeeds and, for successful rows, the expected port, demo flag and library. The
// parameterized test feeds the rows one by one and compares them with the returned options. The
// rows cover the separate and the '=' form of each valued option, the refusal of --demo together
// with --port, and single-dash toolkit options skipped with their values. The program test runs
// the binary through a shell pipe with no display and checks its exit status and the exact text
// printed.
struct OptionsCase {
    const char* name;
    std::vector<std::string> args;
    bool ok;
    std::optional<std::string> port;
    bool demo;
    std::optional<std::string> library = std::nullopt;
};

// Googletest prints a failing parameter through this; printing only the name keeps the message
// short and matches the test's suffix.
void PrintTo(const OptionsCase& c, std::ostream* os) {
    *os << c.name;
}

class EditorOptionsTable : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(EditorOptionsTable, Parses) {
    const auto& c = GetParam();
    const EditorOptionsResult r = parseEditorOptions(c.args);
    // The error is streamed so an unexpected failure shows the parser's own message; a failing row
    // only needs a non-empty error, and its option fields are never compared.
    ASSERT_EQ(r.options.has_value(), c.ok) << r.error;
    if (!c.ok) {
        EXPECT_FALSE(r.error.empty());
        return;
    }
    EXPECT_EQ(r.options->port, c.port);
    EXPECT_EQ(r.options->demo, c.demo);
    EXPECT_EQ(r.options->library, c.library);
}

INSTANTIATE_TEST_SUITE_P(
    Args, EditorOptionsTable,
    ::testing::Values(
        OptionsCase{"None", {}, true, std::nullopt, false},
        OptionsCase{"Port", {"--port", "/dev/ttyUSB3"}, true, "/dev/ttyUSB3", false},
        OptionsCase{"PortEquals", {"--port=/dev/ttyACM0"}, true, "/dev/ttyACM0", false},
        OptionsCase{"Demo", {"--demo"}, true, std::nullopt, true},
        OptionsCase{"PortWithoutPath", {"--port"}, false, std::nullopt, false},
        OptionsCase{
            "DemoAndPort", {"--demo", "--port", "/dev/ttyUSB0"}, false, std::nullopt, false},
        OptionsCase{"Unknown", {"--fast"}, false, std::nullopt, false},
        OptionsCase{"Library", {"--library", "t.sqlite", "--demo"}, true, std::nullopt, true,
                    "t.sqlite"},
        OptionsCase{"LibraryEquals", {"--library=/x/l.sqlite"}, true, std::nullopt, false,
                    "/x/l.sqlite"},
        OptionsCase{"LibraryWithoutFile", {"--library"}, false, std::nullopt, false},
        // The toolkit's own options are passed over, with their values.
        OptionsCase{"QtPlatform", {"-platform", "offscreen", "--demo"}, true, std::nullopt, true},
        OptionsCase{"QtStyleEquals", {"--style=Fusion", "--port", "/dev/x"}, true, "/dev/x", false},
        OptionsCase{"QtFlag", {"-reverse"}, true, std::nullopt, false},
        OptionsCase{"QtOptionWithoutValue", {"-platform"}, false, std::nullopt, false},
        OptionsCase{"SingleDashUnknown", {"-demo"}, false, std::nullopt, false}),
    [](const auto& info) { return std::string(info.param.name); });

#ifdef VIMBAL_EDITOR_PROGRAM
// What the program answers on a console without a display: the command line is read before the
// application needs one.
struct ProgramRun {
    // Stays -1 when the pipe cannot be opened.
    int status = -1;
    std::string output;
};

ProgramRun runEditorWithoutDisplay(const std::string& arguments) {
    // Unsetting DISPLAY and WAYLAND_DISPLAY while asking for the xcb platform leaves the program
    // no window to open, so a correct answer shows the command line is handled first; 2>&1 puts
    // the error stream into the captured text.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb '" +
                                std::string(VIMBAL_EDITOR_PROGRAM) + "' " + arguments + " 2>&1";
    ProgramRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
        run.output += buffer;
    const int wait = ::pclose(pipe);
    // A normal exit gives its code; a death by signal gives 128 plus the signal, so SIGSEGV (11)
    // reads as 139 and fails both checks.
    run.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : 128 + WTERMSIG(wait);
    return run;
}

TEST(EditorProgram, HelpAndBadOptionsAnswerWithoutADisplay) {
    const ProgramRun help = runEditorWithoutDisplay("--help");
    EXPECT_EQ(help.status, 0) << help.output;
    EXPECT_EQ(help.output, editorUsage());

    const ProgramRun bad = runEditorWithoutDisplay("--fast");
    EXPECT_EQ(bad.status, 2) << bad.output;
    EXPECT_EQ(bad.output, "vimbal-editor: unknown argument: --fast\n" + editorUsage());
}
#endif

} // namespace
} // namespace vimbal
