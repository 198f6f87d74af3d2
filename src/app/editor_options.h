// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Command line of vimbal-editor: `--port PATH` accepts exactly that device, `--demo` runs the
// simulated instrument in-process and accepts its pseudo-terminal.

#include <optional>
#include <string>
#include <vector>

namespace vimbal {

struct EditorOptions {
    std::optional<std::string> port;
    bool demo = false;
    bool help = false;
    // The instrument's documented pauses and quiet times instead of length-aware reads.
    bool strictTiming = false;
    // Press Connect as soon as it is enabled.
    bool autoConnect = false;
    // Connect, let the meters run a moment, save a picture of the window there and quit.
    std::optional<std::string> screenshot;
    // The tone library file instead of the default one.
    std::optional<std::string> library;
};

struct EditorOptionsResult {
    std::optional<EditorOptions> options; // none on bad usage
    std::string error;
};

EditorOptionsResult parseEditorOptions(const std::vector<std::string>& args);
std::string editorUsage();

} // namespace vimbal
