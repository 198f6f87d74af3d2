// SPDX-License-Identifier: GPL-3.0-or-later
// Project files as the editor and `vimbal restore` read them: the checks must refuse any
// damaged file; an accepted file saves and reloads to the same bytes, and its tone area, read
// as tones and written back, is stable.

#include "fuzz_check.h"
#include "fuzz_files.h"
#include "model/project_file.h"
#include "model/tone_image.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

using namespace vimbal;

namespace {

void checkToneArea(const std::vector<std::uint8_t>& image) {
    const auto list = toneAreaToList(projectToneArea(image));
    if (!list) {
        return;
    }
    FUZZ_CHECK(list->instToneData.size() == 80 && list->effectToneData.size() == 80);
    const auto area = listToToneArea(*list);
    FUZZ_CHECK(area.has_value());
    FUZZ_CHECK(area->size() == ToneAreaSize);
    FUZZ_CHECK(toneAreaToList(*area) == list);

    // Writing the tones back into the image keeps it a valid project with the same selection.
    std::vector<std::uint8_t> copy = image;
    FUZZ_CHECK(replaceToneArea(copy, *list));
    const ProjectFileReadResult rewritten = checkProjectFile(copy);
    FUZZ_CHECK(rewritten.accepted());
    FUZZ_CHECK(rewritten.mGrp == projectMGrp(image) && rewritten.mNum == projectMNum(image));
    FUZZ_CHECK(std::equal(copy.begin(), copy.begin() + OFFSET_TONEDATA_HEAD, image.begin()));
    FUZZ_CHECK(std::equal(copy.begin() + OFFSET_TONEDATA_TAIL,
                          copy.begin() + OFFSET_PROJECT_CHECKSUM,
                          image.begin() + OFFSET_TONEDATA_TAIL));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzz::fileFromInput({data, size}, OFFSET_PROJECT_CHECKSUM);
    const ProjectFileReadResult read = checkProjectFile(file);
    FUZZ_CHECK(!read.consoleLines.empty());
    if (!read.accepted()) {
        FUZZ_CHECK(!projectFileFailureText(read.check).console.empty());
        return 0;
    }
    FUZZ_CHECK(file.size() >= ProjectImageSize);
    FUZZ_CHECK(read.mGrp == projectMGrp(file) && read.mNum == projectMNum(file));
    FUZZ_CHECK(read.consoleLines.back() == projectSelectionLine(read.mGrp, read.mNum));

    const auto path = fuzz::scratchFolder() / "project.prj";
    FUZZ_CHECK(saveProjectFile(path, file));
    const ProjectFileReadResult loaded = loadProjectFile(path);
    FUZZ_CHECK(loaded.accepted());
    FUZZ_CHECK(loaded.image == file);

    checkToneArea(std::vector<std::uint8_t>(file.begin(), file.begin() + ProjectImageSize));
    return 0;
}
