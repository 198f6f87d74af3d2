// SPDX-License-Identifier: GPL-3.0-or-later
// `vimbal show [--tsv] FILE` on any file: it must print the file when the editor's checks
// accept it and give one line of refusal otherwise, never both and never anything else. The
// first byte picks the extension, --tsv and whether the byte sum is made to fit.

#include "cli/cli.h"
#include "fuzz_check.h"
#include "fuzz_files.h"
#include "model/atomic_file.h"
#include "model/project_file.h"
#include "model/tone_file.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

using namespace vimbal;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const bool project = data[0] & 2;
    const bool tsv = (data[0] & 4) && !project;
    const auto file =
        fuzz::fileFromInput({data, size}, project ? OFFSET_PROJECT_CHECKSUM : ToneFileChecksumAt);
    const auto path = (fuzz::scratchFolder() / (project ? "shown.prj" : "shown.prm")).string();
    FUZZ_CHECK(writeFileAtomically(path, file).ok());

    std::vector<std::string> args = {"show", path};
    if (tsv) {
        args.insert(args.begin() + 1, "--tsv");
    }
    std::ostringstream out;
    std::ostringstream err;
    const int status = cli::runVimbal(args, out, err);
    const bool accepted =
        project ? checkProjectFile(file).accepted() : checkToneFile(file).accepted();
    // A project the checks accept may still hold a slot that is no tone: it cannot be listed.
    const bool printable =
        accepted && (!project || toneAreaToList(projectToneArea(file)).has_value());
    if (accepted && !printable) {
        FUZZ_CHECK(status == cli::ExitFailure);
        FUZZ_CHECK(err.str() == "vimbal: " + path + ": a tone slot does not hold a valid tone\n");
    } else if (accepted) {
        FUZZ_CHECK(status == cli::ExitOK);
        FUZZ_CHECK(err.str().empty());
        FUZZ_CHECK(!out.str().empty() && out.str().back() == '\n');
    } else {
        FUZZ_CHECK(status == cli::ExitFailure);
        FUZZ_CHECK(out.str().empty());
        const std::string line = err.str();
        FUZZ_CHECK(line.starts_with("vimbal: " + path + ": "));
        FUZZ_CHECK(line.find('\n') == line.size() - 1);
    }
    return 0;
}
