// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli.h"

#include "cli_commands.h"

#include <map>
#include <optional>
#include <string_view>

namespace vimbal::cli {

namespace {

// Printed on standard output for a bare --help, and after the message of any usage error found
// before a known command has been looked up.
constexpr const char* MainUsage =
    "usage: vimbal [--verbose] [--quiet] [--strict-timing] [--library FILE] COMMAND [options]\n"
    "              [FILE]\n"
    "\n"
    "commands:\n"
    "  ports                           list the serial devices, the instrument's bridge marked\n"
    "  show [--tsv] FILE               print a tone file (.prm) or a project file (.prj)\n"
    "  backup [--port PATH] FILE.prj   save the instrument's project to a file\n"
    "  restore [--port PATH] [--no-backup] FILE.prj\n"
    "                                  replace the instrument's project by a file, keeping\n"
    "                                  the replaced project as a backup first\n"
    "  backups                         list the backups kept before each project overwrite\n"
    "  tone-get [--port PATH] FILE.prm save both edit buffers to a tone file\n"
    "  tone-put [--port PATH] FILE.prm load a tone file into both edit buffers\n"
    "  groups [--port PATH] [--tsv]    list the entries of the instrument's eight groups\n"
    "  library COMMAND                 the tone library: import, find, list, put, export\n"
    "                                  (\"vimbal library --help\")\n"
    "\n"
    "  --verbose        also print the instrument dialogue's console log (on standard error)\n"
    "  --quiet          no progress bar and no notes beside the result\n"
    "  --strict-timing  keep to the instrument's documented pauses and quiet times (slower)\n"
    "  --library FILE   the tone library to use instead of\n"
    "                   $XDG_DATA_HOME/vimbal-editor/library.sqlite\n"
    "  -h, --help       show this help and quit\n"
    "Run \"vimbal COMMAND --help\" for one command.\n";

// Per-command flags that decide which main options and how many FILE words runVimbal accepts; an
// option given to a command whose flag is false is a usage error followed by that command's own
// usage text.
struct CommandInfo {
    // True: exactly one FILE word is required; false: any FILE word is an error.
    bool takesFile;
    bool takesPort; // talks to the instrument: --port and --strict-timing
    bool takesTsv;
    const char* usage;
    // Defaulted so that only the restore entry needs a fifth initializer to set it.
    bool takesNoBackup = false;
};

// Built once on first call; the keys view string literals with static storage, so they outlive the
// map. "library" is deliberately absent: runVimbal handles it before looking up this table.
const std::map<std::string_view, CommandInfo>& commands() {
    static const std::map<std::string_view, CommandInfo> table = {
        {"ports",
         {false, false, false,
          "usage: vimbal ports\n"
          "Lists the serial devices that have hardware behind them; the instrument's\n"
          "USB-to-UART bridge is marked [bridge].\n"}},
        {"show",
         {true, false, true,
          "usage: vimbal show [--tsv] FILE\n"
          "Checks a tone file (.prm) or project file (.prj) as the editor does and prints it.\n"
          "  --tsv   for a tone file: one tab-separated line per parameter, no header:\n"
          "          I, position, raw value, text; E, algorithm, position, raw value,\n"
          "          label, text, unit\n"}},
        {"backup",
         {true, true, false,
          "usage: vimbal backup [--port PATH] FILE.prj\n"
          "Downloads the instrument's project and saves it as a project file. A failed\n"
          "download leaves FILE as it was.\n"
          "  --port PATH   the serial device to use instead of searching for the bridge\n"}},
        {"restore",
         {true, true, false,
          "usage: vimbal restore [--port PATH] [--no-backup] FILE.prj\n"
          "Checks a project file and uploads it, replacing the instrument's project, then\n"
          "selects the file's current group entry. First the instrument's project is saved\n"
          "as a backup (see \"vimbal backups\"); when that fails, nothing is sent.\n"
          "  --port PATH   the serial device to use instead of searching for the bridge\n"
          "  --no-backup   replace the project without keeping it first\n",
          true}},
        {"backups",
         {false, false, false,
          "usage: vimbal backups\n"
          "Lists the project backups, newest first: the file, when it was taken, its size and\n"
          "the project's first Inst and Effect tone names. They are kept in\n"
          "$XDG_DATA_HOME/vimbal-editor/backups (~/.local/share/vimbal-editor/backups), the\n"
          "newest 100; restore one with \"vimbal restore FILE\".\n"}},
        {"tone-get",
         {true, true, false,
          "usage: vimbal tone-get [--port PATH] FILE.prm\n"
          "Reads both edit buffers (the Inst and the Effect tone) into a tone file.\n"
          "  --port PATH   the serial device to use instead of searching for the bridge\n"}},
        {"tone-put",
         {true, true, false,
          "usage: vimbal tone-put [--port PATH] FILE.prm\n"
          "Checks a tone file and uploads its two tones into the edit buffers.\n"
          "  --port PATH   the serial device to use instead of searching for the bridge\n"}},
        {"groups",
         {false, true, true,
          "usage: vimbal groups [--port PATH] [--tsv]\n"
          "Lists the entries of the eight groups of the instrument's project with the\n"
          "numbers (from 1) and names of their Inst and Effect tones.\n"
          "  --port PATH   the serial device to use instead of searching for the bridge\n"
          "  --tsv         one tab-separated line per entry, no header: entry (A-01),\n"
          "                Inst number, Effect number, Inst name, Effect name\n"}},
    };
    return table;
}

// Prints the message and then the whole usage text on err; ExitUsage (2) keeps command-line
// mistakes apart from failed operations (ExitFailure, 1).
int usageError(std::ostream& err, const std::string& message, const char* usage) {
    err << "vimbal: " << message << "\n" << usage;
    return ExitUsage;
}

} // namespace

// The commands' single failure line: unlike usageError it appends no usage text.
int CliOutput::fail(const std::string& message) const {
    err << "vimbal: " << message << "\n";
    return ExitFailure;
}

// Works in three stages: one pass sorts every word into flags, the command and FILE words; the
// command's table entry then vets the flags; finally one run* function is called. Options may come
// before or after the command word.
int runVimbal(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              const CliContext& context) {
    bool verbose = false;
    bool help = false;
    bool tsv = false;
    bool quiet = false;
    bool strictTiming = false;
    bool noBackup = false;
    std::optional<std::string> command;
    std::optional<std::string> port;
    std::optional<std::string> library;
    std::vector<std::string> files;
    std::vector<std::string> libraryArgs;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Only --verbose and --quiet keep their main meaning after the word "library", so they
        // still reach the library subcommands through CliOutput.
        const bool global = arg == "--verbose" || arg == "-v" || arg == "--quiet" || arg == "-q";
        // Example: "vimbal -q library find --port x" sets quiet, then passes find, --port and x to
        // runLibrary; "vimbal --port x library find" sets port here and is rejected further down.
        if (command == "library" && !global) {
            libraryArgs.push_back(arg); // its own options and commands
        } else if (arg == "--verbose" || arg == "-v") {
            verbose = true;
        } else if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--tsv") {
            tsv = true;
        } else if (arg == "--quiet" || arg == "-q") {
            quiet = true;
        } else if (arg == "--strict-timing") {
            strictTiming = true;
        } else if (arg == "--no-backup") {
            noBackup = true;
        } else if (arg == "--port") {
            // A trailing "--port" with nothing after it fails here; "--port=" with an empty value
            // passes and is caught after the command checks.
            if (i + 1 >= args.size()) {
                return usageError(err, "--port needs a PATH", MainUsage);
            }
            port = args[++i];
        } else if (arg.starts_with("--port=")) {
            // 7 is the length of "--port=".
            port = arg.substr(7);
        } else if (arg == "--library" || arg.starts_with("--library=")) {
            if (arg == "--library" && i + 1 >= args.size()) {
                return usageError(err, "--library needs a FILE", MainUsage);
            }
            // 10 is the length of "--library="; unlike --port, an empty value from either form is
            // rejected at once.
            library = arg == "--library" ? args[++i] : arg.substr(10);
            if (library->empty()) {
                return usageError(err, "--library needs a FILE", MainUsage);
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usageError(err, "unknown option " + arg, MainUsage);
        } else if (!command) {
            command = arg;
        } else {
            files.push_back(arg);
        }
    }
    // --help without a command is a success on standard output; anything else without a command is
    // a usage error.
    if (!command) {
        if (help) {
            out << MainUsage;
            return ExitOK;
        }
        return usageError(err, "no command given", MainUsage);
    }
    // The returned CliOutput keeps &bar, and the verbose sink captures bar by reference, so each
    // caller builds its own ProgressBar first and keeps it alive for the whole command.
    const auto makeOutput = [&](ProgressBar& bar) {
        return CliOutput{out, err,
                         verbose ? ConsoleSink([&err, &bar](const std::string& line) {
                             bar.finish(); // a log line never lands in the middle of the bar
                             err << line << "\n";
                         })
                                 : silentConsole(),
                         &bar, quiet};
    };
    // Handled before the table lookup; help, --strict-timing and --library travel on as
    // LibraryGlobals, so "library --help" is answered by runLibrary.
    if (*command == "library") {
        // These flags can only be set here if they came before the word "library", since later
        // ones go into libraryArgs; the message names the first set of port, --no-backup, --tsv.
        if (port || noBackup || tsv) {
            return usageError(err,
                              std::string("library takes ") +
                                  (port ? "--port" : noBackup ? "--no-backup" : "--tsv") +
                                  " after its command",
                              libraryUsage());
        }
        // The bar draws only when the context says standard error is a terminal and --quiet was
        // not given.
        ProgressBar bar(err, context.progressTerminal && !quiet);
        return runLibrary(libraryArgs, makeOutput(bar), context,
                          {help, strictTiming, library.value_or("")});
    }
    if (library) {
        return usageError(err, "--library is for the library command", MainUsage);
    }
    const auto found = commands().find(*command);
    if (found == commands().end()) {
        return usageError(err, "unknown command " + *command, MainUsage);
    }
    const CommandInfo& info = found->second;
    // Help for a known command is printed before any other check, so "vimbal restore --help"
    // succeeds without a FILE.
    if (help) {
        out << info.usage;
        return ExitOK;
    }
    // The checks run in a fixed order: --port, --tsv, --strict-timing, --no-backup, FILE count,
    // empty port; only the first that fails is reported.
    if (port && !info.takesPort) {
        return usageError(err, *command + " takes no --port", info.usage);
    }
    if (tsv && !info.takesTsv) {
        return usageError(err, *command + " takes no --tsv", info.usage);
    }
    // --strict-timing only matters to commands that talk to the instrument, so it shares
    // takesPort.
    if (strictTiming && !info.takesPort) {
        return usageError(err, *command + " takes no --strict-timing", info.usage);
    }
    if (noBackup && !info.takesNoBackup) {
        return usageError(err, *command + " takes no --no-backup", info.usage);
    }
    // Example: "vimbal show a b" gives two files with takesFile true, so "show needs exactly one
    // FILE"; "vimbal ports x" gives "ports takes no FILE".
    if (info.takesFile != (files.size() == 1)) {
        return usageError(err,
                          info.takesFile ? *command + " needs exactly one FILE"
                                         : *command + " takes no FILE",
                          info.usage);
    }
    // Catches "--port=": an empty port string would otherwise mean searching for the bridge.
    if (port && port->empty()) {
        return usageError(err, "--port needs a PATH", info.usage);
    }

    ProgressBar bar(err, context.progressTerminal && !quiet);
    const CliOutput io = makeOutput(bar);
    // ports and backups get the unchanged context; the timing copy below is built only for
    // commands that use the link.
    if (*command == "ports") {
        return runPorts(io, context);
    }
    if (*command == "backups") {
        return runBackups(io, context);
    }
    // A copy, so the caller's context stays as it was; strict timing is on when either the context
    // or --strict-timing asks for it.
    CliContext withTiming = context;
    withTiming.timing.strict = context.timing.strict || strictTiming;
    if (*command == "show") {
        return runShow(io, files[0], tsv);
    }
    if (*command == "groups") {
        return runGroups(io, withTiming, port.value_or(""), tsv);
    }
    // Only backup, restore, tone-get and tone-put reach here, and all take a FILE, so files[0]
    // exists; noBackup can only be true for restore.
    const DeviceRequest request{files[0], port.value_or(""), noBackup};
    if (*command == "backup") {
        return runBackup(io, withTiming, request);
    }
    if (*command == "restore") {
        return runRestore(io, withTiming, request);
    }
    if (*command == "tone-get") {
        return runToneGet(io, withTiming, request);
    }
    // Every other table key has returned above, so only tone-put is left.
    return runTonePut(io, withTiming, request);
}

} // namespace vimbal::cli
