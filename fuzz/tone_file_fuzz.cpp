// SPDX-License-Identifier: GPL-3.0-or-later
// Tone files as the editor and `vimbal tone-put` read them: the checks must refuse any damaged
// file, and an accepted file must save and reload to the same tones and, from then on, to the
// same bytes.

#include "fuzz_check.h"
#include "fuzz_files.h"
#include "model/tone_file.h"
#include "model/tone_image.h"

#include <cstdint>
#include <span>
#include <vector>

using namespace vimbal;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzz::fileFromInput({data, size}, ToneFileChecksumAt);
    const ToneFileReadResult read = checkToneFile(file);
    FUZZ_CHECK(!read.consoleLines.empty() || read.accepted());
    if (!read.accepted()) {
        FUZZ_CHECK(!toneFileFailureText(read.check).console.empty());
        return 0;
    }
    FUZZ_CHECK(file.size() >= ToneFileSize);

    // Saving what was read always works and reads back as the same pair.
    const auto saved = buildToneFile(read.tones);
    FUZZ_CHECK(saved.has_value());
    FUZZ_CHECK(saved->size() == ToneFileSize);
    const ToneFileReadResult again = checkToneFile(*saved);
    FUZZ_CHECK(again.accepted());
    FUZZ_CHECK(again.tones == read.tones);
    FUZZ_CHECK(buildToneFile(again.tones) == saved);
    // Through the disk, as the Tone Out button and `vimbal tone-get` write it.
    const auto path = fuzz::scratchFolder() / "pair.prm";
    FUZZ_CHECK(saveToneFile(path, read.tones));
    const ToneFileReadResult loaded = loadToneFile(path);
    FUZZ_CHECK(loaded.accepted());
    FUZZ_CHECK(loaded.tones == read.tones);
    return 0;
}
