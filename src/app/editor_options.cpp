#include "editor_options.h"

namespace vimbal {

std::string editorUsage() {
    return "usage: vimbal-editor [--port PATH | --demo]\n"
           "  --port PATH  use exactly this serial device for the instrument\n"
           "  --demo       run a simulated instrument and talk to it\n"
           "  --strict-timing      keep to the instrument's documented pauses and quiet times\n"
           "                       (slower; File > Strict Timing remembers the choice)\n"
           "  --auto-connect       press Connect as soon as the instrument is found\n"
           "  --screenshot FILE    connect, save a PNG picture of the window, quit\n";
}

EditorOptionsResult parseEditorOptions(const std::vector<std::string>& args) {
    EditorOptions opts;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--demo") {
            opts.demo = true;
        } else if (a == "--port") {
            if (i + 1 >= args.size() || args[i + 1].empty())
                return {std::nullopt, "--port needs a device path"};
            opts.port = args[++i];
        } else if (a.rfind("--port=", 0) == 0 && a.size() > 7) {
            opts.port = a.substr(7);
        } else if (a == "--strict-timing") {
            opts.strictTiming = true;
        } else if (a == "--auto-connect") {
            opts.autoConnect = true;
        } else if (a == "--screenshot") {
            if (i + 1 >= args.size() || args[i + 1].empty())
                return {std::nullopt, "--screenshot needs a file name"};
            opts.screenshot = args[++i];
            opts.autoConnect = true;
        } else if (a == "--help" || a == "-h") {
            opts.help = true;
        } else {
            return {std::nullopt, "unknown argument: " + a};
        }
    }
    if (opts.demo && opts.port)
        return {std::nullopt, "--demo and --port exclude each other"};
    return {opts, {}};
}

} // namespace vimbal
