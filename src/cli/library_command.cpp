// SPDX-License-Identifier: GPL-3.0-or-later
// vimbal library: import tone and project files into the tone library, find and list its
// tones, send one to an edit buffer and export a pair as a tone file.

#include "cli_commands.h"
#include "instrument_session.h"
#include "library/file_import.h"
#include "library/library.h"
#include "model/project_backups.h"
#include "model/tone_file.h"
#include "protocol/edit_buffer_transfer.h"
#include "user_files.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <optional>
#include <string_view>

namespace vimbal::cli {

namespace {

using namespace vimbal::library;

// Printed for "library --help" when no command is named, and after every usage error that is not
// tied to one command; libraryUsage() returns it to callers outside this file.
constexpr const char* LibraryUsage =
    "usage: vimbal [--library FILE] library COMMAND [options]\n"
    "\n"
    "commands:\n"
    "  import PATH...                  add the tones of tone files (.prm) and project files\n"
    "                                  (.prj), folders searched through\n"
    "  find [--kind inst|effect] [--tsv] TEXT\n"
    "                                  the tones whose name, algorithm, tags or source file\n"
    "                                  names hold TEXT (any case)\n"
    "  list [--kind inst|effect] [--tsv]\n"
    "                                  every tone\n"
    "  put [--port PATH] ID            load a tone into its edit buffer\n"
    "  export INST_ID EFFECT_ID FILE.prm\n"
    "                                  write two tones as a tone file\n"
    "\n"
    "  --library FILE   the library to use instead of\n"
    "                   $XDG_DATA_HOME/vimbal-editor/library.sqlite\n"
    "Run \"vimbal library COMMAND --help\" for one command.\n";

// The checks runLibrary makes before the library is opened: the allowed count of positional
// arguments (minArgs to maxArgs inclusive), whether --kind and --tsv are accepted, whether --port
// and --strict-timing are accepted, the words appended after "library NAME " when the count is
// wrong, and the help text for that command alone.
struct SubcommandInfo {
    std::size_t minArgs;
    std::size_t maxArgs;
    bool takesKindAndTsv;
    bool takesPort;
    const char* argsMessage;
    const char* usage;
};

// The largest std::size_t, so the test args.size() > maxArgs can never hold: import accepts any
// number of paths from one up.
constexpr std::size_t Many = static_cast<std::size_t>(-1);

// Built once, on the first call. The string_view keys point at string literals, so they stay valid
// for the whole run. A name in this table that runLibrary does not test for explicitly falls
// through to runExport, so a new entry needs its own branch in the dispatch.
const std::map<std::string_view, SubcommandInfo>& subcommands() {
    static const std::map<std::string_view, SubcommandInfo> table = {
        {"import",
         {1, Many, false, false, "needs at least one PATH",
          "usage: vimbal library import PATH...\n"
          "Adds every tone of the tone files (.prm) and project files (.prj) given, and of\n"
          "those in the folders given and their subfolders. Files are recognised by their\n"
          "checks, whatever their names; anything else is skipped and counted, a damaged file\n"
          "named on standard error. Each file is added whole or not at all. Importing the\n"
          "same files again adds no tone. Ends with one line: files read, files skipped, tone\n"
          "slots seen, new tones, tones already known.\n"}},
        {"find",
         {1, 1, true, false, "needs exactly one TEXT",
          "usage: vimbal library find [--kind inst|effect] [--tsv] TEXT\n"
          "Lists the tones whose name, algorithm name, tags or source file names hold TEXT\n"
          "(one or two characters: whose name begins with it), without regard to case:\n"
          "kind, name, algorithm, number of sources, favourite (*), tags and id. Fails when\n"
          "no tone matches.\n"
          "  --kind inst|effect   only Inst or only Effect tones\n"
          "  --tsv                tab-separated, no header; favourite 1 or 0, tags separated\n"
          "                       by commas\n"}},
        {"list",
         {0, 0, true, false, "takes no argument",
          "usage: vimbal library list [--kind inst|effect] [--tsv]\n"
          "Lists every tone of the library as \"find\" does.\n"
          "  --kind inst|effect   only Inst or only Effect tones\n"
          "  --tsv                tab-separated, no header\n"}},
        {"put",
         {1, 1, false, true, "needs exactly one ID",
          "usage: vimbal library put [--port PATH] ID\n"
          "Uploads the tone with this id (as find and list print it) into the Inst or the\n"
          "Effect edit buffer, as its kind is.\n"
          "  --port PATH   the serial device to use instead of searching for the bridge\n"}},
        {"export",
         {3, 3, false, false, "needs INST_ID EFFECT_ID FILE.prm",
          "usage: vimbal library export INST_ID EFFECT_ID FILE.prm\n"
          "Writes an Inst tone and an Effect tone of the library as a tone file. A failed\n"
          "write leaves FILE as it was.\n"}},
    };
    return table;
}

// Writes the message, then the usage text, and returns ExitUsage so each caller can return the
// result directly.
int usageError(std::ostream& err, const std::string& message, const char* usage) {
    err << "vimbal: " << message << "\n" << usage;
    return ExitUsage;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), which is one per code point.
// For example, "é" is 0xC3 0xA9; 0xA9 & 0xC0 is 0x80, so the pair counts as 1. Wide characters and
// combining marks still count as one each.
std::size_t displayWidth(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Puts a comma before every tag but the first: {"a", "b"} gives "a,b", and no tags give "".
std::string joinTags(const std::vector<std::string>& tags) {
    std::string joined;
    for (const auto& tag : tags) {
        joined += (joined.empty() ? "" : ",") + tag;
    }
    return joined;
}

// Every row's seven fields are built first, because aligned output needs each column's width from
// all rows before any line is printed.
void printRows(std::ostream& out, const std::vector<ToneRow>& rows, bool tsv) {
    using Fields = std::array<std::string, 7>;
    std::vector<Fields> lines;
    for (const ToneRow& r : rows) {
        const std::string tags = joinTags(r.tags);
        // The field order is kind, name, algorithm, sources, favourite, tags, id. In TSV,
        // favourite is 1 or 0 and missing tags stay empty. In aligned output, favourite is * or -,
        // and missing tags become "-" so the column never looks blank.
        lines.push_back({kindName(r.kind), r.name, r.algoName, std::to_string(r.sources),
                         tsv ? (r.favourite ? "1" : "0") : (r.favourite ? "*" : "-"),
                         tsv || !tags.empty() ? tags : "-", r.shortId});
    }
    // TSV lines have no header and no padding; the seven fields are joined by tabs.
    if (tsv) {
        for (const Fields& f : lines) {
            out << f[0] << '\t' << f[1] << '\t' << f[2] << '\t' << f[3] << '\t' << f[4] << '\t'
                << f[5] << '\t' << f[6] << '\n';
        }
        return;
    }
    // Each column's width is the largest display width in that column; with no rows the widths
    // stay zero and nothing is printed.
    std::array<std::size_t, 7> width{};
    for (const Fields& f : lines) {
        for (std::size_t i = 0; i < f.size(); ++i) {
            width[i] = std::max(width[i], displayWidth(f[i]));
        }
    }
    for (const Fields& f : lines) {
        std::string line;
        for (std::size_t i = 0; i < f.size(); ++i) {
            // Only the sources count is right-aligned, with its padding in front: in a width-3
            // column, "7" becomes "  7". The last column, the id, gets no trailing padding.
            const bool right = i == 3; // the number of sources
            // The width is a maximum over all rows, so it is never smaller than this field's width
            // and the subtraction cannot wrap.
            const std::string pad(width[i] - displayWidth(f[i]), ' ');
            line += right ? pad + f[i] : f[i] + (i + 1 < f.size() ? pad : "");
            // Columns are separated by two spaces, with none after the last.
            if (i + 1 < f.size()) {
                line += "  ";
            }
        }
        out << line << '\n';
    }
}

// What runLibrary parsed. The first word that is not an option becomes the subcommand and later
// words are args, in order. An empty kind means both kinds; an empty port means the session
// searches for the device.
struct LibraryRequest {
    std::string subcommand;
    std::vector<std::string> args;
    std::optional<ToneKind> kind;
    bool tsv = false;
    std::string port;
};

// The precedence is the --library option, then context.libraryFile, then defaultLibraryPath(). An
// empty result makes runLibrary stop with the "no place for the library" message.
std::filesystem::path libraryFile(const CliContext& context, const std::string& option) {
    if (!option.empty()) {
        return option;
    }
    return context.libraryFile.empty() ? defaultLibraryPath() : context.libraryFile;
}

// The backup folder comes from the context or the default. The bar counts files. The adapter
// lambda drops the bar callback's bool result, and it holds `callback` by reference, which stays
// alive because importPaths returns before this function does.
int runImport(const CliOutput& io, const CliContext& context, Library& library,
              const LibraryRequest& request) {
    std::vector<std::filesystem::path> paths(request.args.begin(), request.args.end());
    FileImportOptions options;
    options.backupFolder = context.backupFolder.empty() ? defaultBackupFolder()
                                                        : context.backupFolder;
    options.interrupted = context.interrupted;
    io.progress->start("Importing", "files");
    const auto callback = io.progress->callback();
    options.progress = [&callback](std::size_t done, std::size_t total) { callback(done, total); };
    FileImportSummary summary;
    // The bar is finished before the error is printed, so the message does not land on the
    // half-drawn progress line.
    try {
        summary = importPaths(library, paths, options);
    } catch (const LibraryError& e) {
        io.progress->finish();
        return io.fail("the import stopped: " + std::string(e.what()) +
                       "; the files before it are in the library");
    }
    io.progress->finish();
    // Problems with damaged files are hidden by --quiet. Path errors are always printed, because
    // they alone make the exit status ExitFailure.
    if (!io.quiet) {
        for (const std::string& problem : summary.problems) {
            io.err << "vimbal: " << problem << "\n";
        }
    }
    for (const std::string& problem : summary.pathErrors) {
        io.err << "vimbal: " << problem << "\n";
    }
    // The summary line is printed in every case that reaches here. Then an interruption takes
    // precedence over path errors when the exit status is chosen.
    io.out << summaryLine(summary) << "\n";
    if (summary.interrupted) {
        return io.fail("interrupted; the files read before are in the library");
    }
    if (!summary.pathErrors.empty()) {
        return ExitFailure;
    }
    return ExitOK;
}

// Shared by find and list, both sorted by kind. The rows are requested from 0 up to the largest
// std::int64_t.
int runList(const CliOutput& io, Library& library, const LibraryRequest& request, bool find) {
    ToneQuery query;
    query.kind = request.kind;
    query.sort = SortColumn::Kind;
    if (find) {
        // args[0] exists here: the table requires exactly one argument for find. list has none and
        // never reads it.
        query.text = request.args[0];
    }
    const auto rows = library.rows(query, 0, std::numeric_limits<std::int64_t>::max());
    // Only find treats no match as a failure; an empty list prints nothing and succeeds.
    if (find && rows.empty()) {
        return io.fail("no tone matches \"" + request.args[0] + "\"");
    }
    printRows(io.out, rows, request.tsv);
    return ExitOK;
}

// The id is looked up before any connection, so an unknown id never touches the instrument. Only
// the buffer matching the stored tone's kind is filled, and the same kind chooses the processor
// for ExtSetEditBuff.
int runPut(const CliOutput& io, const CliContext& context, Library& library,
           const LibraryRequest& request) {
    std::string failure;
    const auto stored = library.find(request.args[0], failure);
    if (!stored) {
        return io.fail(failure);
    }
    CurrentToneData tones;
    const bool inst = stored->row.kind == ToneKind::Inst;
    (inst ? tones.instToneData : tones.effectToneData) = stored->tone;
    // The session's destructor disconnects on every return below, including the failures.
    InstrumentSession session(io, context);
    if (!session.connect(request.port, failure)) {
        return io.fail(failure);
    }
    // Checked after connect and before the upload, so an interrupt that came while connecting
    // stops with nothing sent. A null flag skips the check.
    if (context.interrupted && context.interrupted->load()) {
        return io.fail("interrupted; nothing was sent");
    }
    const UploadReply upload =
        ExtSetEditBuff(session.link(), inst ? InstProcessor : EffectProcessor, true, tones);
    // stepFailure adds the lost-connection cause when the line dropped during the upload.
    if (!upload.ok()) {
        return io.fail(session.stepFailure(std::string(inst ? "Inst" : "Effect") +
                                           " tone: " + uploadFailureText(upload.value)));
    }
    io.out << "Loaded " << (inst ? "Inst" : "Effect") << " tone \"" << stored->row.name << "\" ("
           << stored->row.shortId << ") into the edit buffer\n";
    return ExitOK;
}

// Both ids are looked up before the kinds are checked, so an unknown id is reported before a kind
// mismatch. The first id must name an Inst tone and the second an Effect tone; `failure` is reused
// for both lookups.
int runExport(const CliOutput& io, Library& library, const LibraryRequest& request) {
    std::string failure;
    const auto inst = library.find(request.args[0], failure);
    if (!inst) {
        return io.fail(failure);
    }
    const auto effect = library.find(request.args[1], failure);
    if (!effect) {
        return io.fail(failure);
    }
    if (inst->row.kind != ToneKind::Inst) {
        return io.fail(request.args[0] + " is an Effect tone; the first id names the Inst tone");
    }
    if (effect->row.kind != ToneKind::Effect) {
        return io.fail(request.args[1] + " is an Inst tone; the second id names the Effect tone");
    }
    const std::string& file = request.args[2];
    // An empty result means a tone does not fit its slot. In that case nothing is written, and the
    // console first gets ToneFileWriteErrorLine.
    const auto bytes = buildToneFile({inst->tone, effect->tone});
    if (!bytes) {
        io.console(ToneFileWriteErrorLine);
        return io.fail("cannot write " + file + ": a tone does not fit its slot");
    }
    if (!writeUserFile(io, file, *bytes, ToneFileWriteErrorLine, failure)) {
        return io.fail(failure);
    }
    io.out << "Saved \"" << inst->row.name << "\" and \"" << effect->row.name << "\" to " << file
           << "\n";
    return ExitOK;
}

} // namespace

const char* libraryUsage() {
    return LibraryUsage;
}

// One pass over args. Options may come before or after the subcommand, and they start from the
// global values, so a --library given here replaces the global one. Validation against the table
// comes next, then the library is opened and the command is dispatched.
int runLibrary(const std::vector<std::string>& args, const CliOutput& io,
               const CliContext& context, const LibraryGlobals& globals) {
    LibraryRequest request;
    bool help = globals.help;
    bool strictTiming = globals.strictTiming;
    std::string library = globals.libraryFile;
    bool portGiven = false;
    bool kindGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Accepts "--opt=VALUE" or "--opt VALUE". When the option is the last word, it sets `into`
        // to empty and still returns true, so the caller reports the missing value: a trailing
        // "--port" or "--port=" gives "--port needs a PATH". The next word is taken even if it
        // starts with '-': "--library --tsv" names the file "--tsv".
        const auto value = [&](const char* option, std::string& into) {
            const std::string prefix = std::string(option) + "=";
            if (arg.starts_with(prefix)) {
                into = arg.substr(prefix.size());
                return true;
            }
            if (arg != option) {
                return false;
            }
            if (i + 1 >= args.size()) {
                into.clear();
                return true;
            }
            into = args[++i];
            return true;
        };
        std::string kindText;
        if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--tsv") {
            request.tsv = true;
        } else if (arg == "--strict-timing") {
            strictTiming = true;
        } else if (value("--library", library)) {
            if (library.empty()) {
                return usageError(io.err, "--library needs a FILE", LibraryUsage);
            }
        } else if (value("--port", request.port)) {
            portGiven = true;
            if (request.port.empty()) {
                return usageError(io.err, "--port needs a PATH", LibraryUsage);
            }
        } else if (value("--kind", kindText)) {
            kindGiven = true;
            if (kindText == "inst") {
                request.kind = ToneKind::Inst;
            } else if (kindText == "effect") {
                request.kind = ToneKind::Effect;
            } else {
                return usageError(io.err, "--kind is inst or effect", LibraryUsage);
            }
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "--") {
            return usageError(io.err, "unknown option " + arg, LibraryUsage);
        } else if (request.subcommand.empty()) {
            request.subcommand = arg;
        } else {
            request.args.push_back(arg);
        }
    }
    // With no command, --help prints the general usage. With a command, the command must be known
    // before its own help is shown, so "library bogus --help" is a usage error.
    if (request.subcommand.empty()) {
        if (help) {
            io.out << LibraryUsage;
            return ExitOK;
        }
        return usageError(io.err, "library needs a COMMAND", LibraryUsage);
    }
    const auto found = subcommands().find(request.subcommand);
    if (found == subcommands().end()) {
        return usageError(io.err, "unknown library command " + request.subcommand, LibraryUsage);
    }
    const SubcommandInfo& info = found->second;
    const std::string name = "library " + request.subcommand;
    if (help) {
        io.out << info.usage;
        return ExitOK;
    }
    // --kind and --tsv are accepted only by find and list, and --port and --strict-timing only by
    // put. When both flags of a pair are given, the message names the first one tested.
    if ((request.tsv || kindGiven) && !info.takesKindAndTsv) {
        return usageError(io.err, name + " takes no " + (request.tsv ? "--tsv" : "--kind"),
                          info.usage);
    }
    if ((portGiven || strictTiming) && !info.takesPort) {
        return usageError(io.err, name + " takes no " + (portGiven ? "--port" : "--strict-timing"),
                          info.usage);
    }
    // The argument count is checked after the options, so an option error is reported first.
    if (request.args.size() < info.minArgs || request.args.size() > info.maxArgs) {
        return usageError(io.err, name + " " + info.argsMessage, info.usage);
    }

    // The path is resolved only after all usage checks pass, so a usage error never opens or
    // creates a library file.
    const std::filesystem::path file = libraryFile(context, library);
    if (file.empty()) {
        return io.fail("no place for the library: neither XDG_DATA_HOME nor HOME is set "
                       "(--library FILE names one)");
    }
    // Only import passes true to Library::open. A failed open comes back as a null library with
    // its reason in opened.error.
    auto opened = Library::open(file, request.subcommand == "import");
    if (!opened.library) {
        return io.fail(opened.error);
    }
    // Catches a LibraryError from any command, for example one raised while listing or looking up
    // a tone, and names the library file in the message. runImport catches its own errors from
    // importPaths.
    try {
        if (request.subcommand == "import") {
            return runImport(io, context, *opened.library, request);
        }
        if (request.subcommand == "find" || request.subcommand == "list") {
            return runList(io, *opened.library, request, request.subcommand == "find");
        }
        if (request.subcommand == "put") {
            // Only put sees strict timing, which is on when either the global context or
            // --strict-timing asks for it. The other commands rejected the flag above.
            CliContext withTiming = context;
            withTiming.timing.strict = context.timing.strict || strictTiming;
            return runPut(io, withTiming, *opened.library, request);
        }
        // Reached only by export, the last table name not handled above.
        return runExport(io, *opened.library, request);
    } catch (const LibraryError& e) {
        return io.fail("the library " + file.string() + ": " + e.what());
    }
}

} // namespace vimbal::cli
