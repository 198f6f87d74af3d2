// The editor's command line.

#include "app/editor_options.h"

#include <gtest/gtest.h>

namespace vimbal {
namespace {

struct OptionsCase {
    const char* name;
    std::vector<std::string> args;
    bool ok;
    std::optional<std::string> port;
    bool demo;
};

class EditorOptionsTable : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(EditorOptionsTable, Parses) {
    const auto& c = GetParam();
    const EditorOptionsResult r = parseEditorOptions(c.args);
    ASSERT_EQ(r.options.has_value(), c.ok) << r.error;
    if (!c.ok) {
        EXPECT_FALSE(r.error.empty());
        return;
    }
    EXPECT_EQ(r.options->port, c.port);
    EXPECT_EQ(r.options->demo, c.demo);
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
        OptionsCase{"Unknown", {"--fast"}, false, std::nullopt, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vimbal
