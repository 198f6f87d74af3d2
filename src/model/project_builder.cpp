// SPDX-License-Identifier: GPL-3.0-or-later
#include "project_builder.h"

#include "byte_order.h"
#include "project_file.h"
#include "tone_image.h"

#include <algorithm>

namespace vimbal {

namespace {

// Fills every slot, cycling through the tones: 3 tones over 5 slots give 0,1,2,0,1 at areaStart +
// DspPatchSize * k. A tone storedToneSlot rejects stops it with false.
bool placeTones(std::span<std::uint8_t> image, std::size_t areaStart,
                const std::vector<ProjectToneData>& tones, int slots) {
    if (tones.empty()) {
        return true;
    }
    for (int k = 0; k < slots; ++k) {
        const auto slot = storedToneSlot(tones[k % tones.size()]);
        if (!slot) {
            return false;
        }
        std::copy(slot->begin(), slot->end(), image.begin() + areaStart + DspPatchSize * k);
    }
    return true;
}

} // namespace

std::optional<std::vector<std::uint8_t>> buildProjectImage(const ProjectContent& content) {
    if (content.groups.size() > static_cast<std::size_t>(DspMemoryGrp)) {
        return std::nullopt;
    }
    // Starts zeroed, so empty tone lists and groups not given stay zero.
    std::vector<std::uint8_t> image(ProjectImageSize, 0);
    writeU32(image, 0, content.identifier);
    if (!placeTones(image, OFFSET_TONEDATA_HEAD, content.instTones, Dsp1PatchNum) ||
        !placeTones(image, OFFSET_EFFECT_TONEDATA, content.effectTones, Dsp2PatchNum)) {
        return std::nullopt;
    }
    for (std::size_t g = 0; g < content.groups.size(); ++g) {
        const auto& group = content.groups[g];
        // The clamp only keeps the size_t conversion sane; a negative gMax is still rejected just
        // below.
        const auto count = static_cast<std::size_t>(std::max<int>(group.gMax, 0));
        if (group.gMax < 0 || group.gMax > DspMemoryNum || group.instNum.size() != count ||
            group.effectNum.size() != count) {
            return std::nullopt;
        }
        // Groups past content.groups keep a zero count.
        setGroupCount(image, static_cast<int>(g), group.gMax);
        for (std::size_t e = 0; e < count; ++e) {
            setGroupEntry(image, static_cast<int>(g), static_cast<int>(e), group.instNum[e],
                          group.effectNum[e]);
        }
    }
    setProjectSelection(image, content.mGrp, content.mNum);
    // The checksum is written last, after every other byte is in place.
    updateProjectChecksum(image);
    return image;
}

std::vector<ProjectGrpList> sampleGroups() {
    std::vector<ProjectGrpList> groups;
    for (int g = 0; g < DspMemoryGrp; ++g) {
        ProjectGrpList group;
        // 40 - 4g gives 40, 36 ... 12 for the eight groups; entries pick inst (g*10+e) and effect
        // (g*7+3e), each modulo the slot count.
        group.gMax = static_cast<std::int16_t>(DspMemoryNum - 4 * g);
        for (int e = 0; e < group.gMax; ++e) {
            // Groups walk through the project at different strides, so entries share tones
            // the way a player's set lists do.
            group.instNum.push_back(static_cast<std::int16_t>((g * 10 + e) % Dsp1PatchNum));
            group.effectNum.push_back(static_cast<std::int16_t>((g * 7 + e * 3) % Dsp2PatchNum));
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

} // namespace vimbal
