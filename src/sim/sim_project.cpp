// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim_project.h"

#include "catalogue/factory_tones.h"
#include "model/byte_order.h"
#include "model/tone_image.h"
#include "sim_state.h"

#include <algorithm>
#include <string>

namespace vimbal::sim {

namespace {

// Entry counts of groups A- .. D'; one group is full so the editor's limits get exercised.
constexpr int InitialGroupCounts[DspMemoryGrp] = {8, 12, 16, 20, 4, 10, 40, 1};

// Tone k of a library of 20 repeated to fill 80 slots; repeats get a numbered name so that
// every slot can be told apart.
ProjectToneData slotTone(const std::vector<FactoryProjectToneData>& library, int k) {
    const auto& factory = library[static_cast<std::size_t>(k) % library.size()];
    ProjectToneData tone = toProjectTone(factory);
    const int round = k / static_cast<int>(library.size());
    if (round > 0) {
        tone.name = tone.name.substr(0, 12) + "-" + std::to_string(round + 1);
    }
    return tone;
}

void putSlot(std::vector<std::uint8_t>& image, int at, const ProjectToneData& tone) {
    const auto slot = toneSlot(tone);
    std::copy(slot.begin(), slot.end(), image.begin() + at);
}

} // namespace

std::vector<std::uint8_t> initialProjectImage() {
    std::vector<std::uint8_t> image(ProjectImageBytes, 0);
    std::span<std::uint8_t> bytes(image);
    writeU32(bytes, 0, INIT_PROJECT_IDR);
    for (int k = 0; k < Dsp1PatchNum; ++k) {
        putSlot(image, ImageInstArea + DspPatchSize * k, slotTone(factoryInstTones(), k));
    }
    for (int k = 0; k < Dsp2PatchNum; ++k) {
        putSlot(image, ImageEffectArea + DspPatchSize * k, slotTone(factoryEffectTones(), k));
    }
    for (int g = 0; g < DspMemoryGrp; ++g) {
        for (int e = 0; e < InitialGroupCounts[g]; ++e) {
            const int at = ImageGroupTable + 160 * g + 4 * e;
            writeU16(bytes, at, static_cast<std::uint16_t>((g * 10 + e) % Dsp1PatchNum));
            writeU16(bytes, at + 2, static_cast<std::uint16_t>((g * 7 + e) % Dsp2PatchNum));
        }
        writeU16(bytes, ImageGroupCounts + 2 * g,
                 static_cast<std::uint16_t>(InitialGroupCounts[g]));
    }
    sealProjectImage(image);
    return image;
}

void sealProjectImage(std::vector<std::uint8_t>& image) {
    std::span<std::uint8_t> bytes(image);
    writeU32(bytes, ImageChecksum,
             byteSum32(std::span<const std::uint8_t>(image).first(ImageChecksum)));
}

} // namespace vimbal::sim
