// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor_options.h"

#include <string_view>

namespace vimbal {

// main prints this text on standard output for --help, and on standard error after the message
// when parsing fails.
std::string editorUsage() {
    return "usage: vimbal-editor [--port PATH | --demo] [--strict-timing] [--auto-connect]\n"
           "                     [--screenshot FILE] [--library FILE]\n"
           "  --port PATH        use exactly this serial device for the instrument\n"
           "  --demo             run a simulated instrument and talk to it\n"
           "  --strict-timing    keep to the instrument's documented pauses and quiet times\n"
           "                     (slower; Instrument > Strict Timing remembers it)\n"
           "  --auto-connect     press Connect as soon as the instrument is found\n"
           "  --screenshot FILE  connect, save a PNG picture of the window, quit\n"
           "  --library FILE     use this tone library (default:\n"
           "                     $XDG_DATA_HOME/vimbal-editor/library.sqlite)\n"
           "  -h, --help         show this help and quit\n";
}

namespace {

// Options the toolkit takes for itself (given with one dash or two, a value after a blank or
// "="). The command line is read before the toolkit starts, so they are passed over here.
constexpr std::string_view QtOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin",   "qwindowgeometry",
    "qwindowicon", "qwindowtitle",    "session",       "style",    "stylesheet",
    "display",  "geometry",           "name",          "title",    "visual"};
// Toolkit options that take no value; qtOptionLength counts them only when written without "=".
constexpr std::string_view QtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// 0: not an option of the toolkit; 1: a flag or a value given with "="; 2: a value follows.
int qtOptionLength(const std::string& arg) {
    // A lone "-" or any word that does not start with a dash is never a toolkit option, so it
    // falls through to the editor's own checks.
    if (arg.size() < 2 || arg[0] != '-')
        return 0;
    std::string_view name(arg);
    // Drops "--" if present, else one dash, so "-style" and "--style" name the same option;
    // "--style=fusion" becomes "style=fusion".
    name.remove_prefix(name.rfind("--", 0) == 0 ? 2 : 1);
    const std::size_t equals = name.find('=');
    const bool inlineValue = equals != std::string_view::npos;
    // Without "=" the substr keeps the whole name; "style=fusion" becomes "style" with inlineValue
    // true, and the result is 1.
    name = name.substr(0, equals);
    // Every option beginning with qmljsdebugger takes one argument, whether or not it carries "=".
    if (name.rfind("qmljsdebugger", 0) == 0)
        return 1;
    for (std::string_view o : QtOptionsWithValue)
        if (name == o)
            return inlineValue ? 1 : 2;
    // A flag written with "=", such as "-sync=1", matches nothing and returns 0, so
    // parseEditorOptions reports it as an unknown argument.
    for (std::string_view f : QtFlags)
        if (name == f && !inlineValue)
            return 1;
    return 0;
}

} // namespace

// Reads args once from left to right and stops at the first bad argument, so later ones are never
// checked; a repeated --port or --library replaces the earlier value.
EditorOptionsResult parseEditorOptions(const std::vector<std::string>& args) {
    EditorOptions opts;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Toolkit options are stepped over and not stored. For "-style fusion" at i = 0, qt is 2,
        // i becomes 1 here, and the loop's ++i lands on the next real argument.
        if (const int qt = qtOptionLength(a)) {
            // A value option in last place is an error here instead of being left for the toolkit
            // to handle.
            if (qt == 2 && i + 1 >= args.size())
                return {std::nullopt, a + " needs a value"};
            i += static_cast<std::size_t>(qt - 1);
            continue;
        }
        if (a == "--demo") {
            opts.demo = true;
        } else if (a == "--port") {
            // An empty next argument counts as missing; a next argument starting with a dash is
            // still taken as the path.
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
            // A screenshot always sets autoConnect, because main's timer only takes the picture
            // once the window is in edit mode after connecting.
            opts.autoConnect = true;
        } else if (a == "--library") {
            if (i + 1 >= args.size() || args[i + 1].empty())
                return {std::nullopt, "--library needs a file name"};
            opts.library = args[++i];
        } else if (a.rfind("--library=", 0) == 0 && a.size() > 10) {
            opts.library = a.substr(10);
        } else if (a == "--help" || a == "-h") {
            // Help is only recorded here; an invalid argument after -h still makes the whole parse
            // fail with its message.
            opts.help = true;
        } else {
            return {std::nullopt, "unknown argument: " + a};
        }
    }
    // Checked after the loop, so the order of --demo and --port (in either of its forms) does not
    // matter.
    if (opts.demo && opts.port)
        return {std::nullopt, "--demo and --port exclude each other"};
    return {opts, {}};
}

} // namespace vimbal
