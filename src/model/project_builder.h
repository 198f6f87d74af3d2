// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builds realistic project images from given tones: for tests, the simulated instrument and
// the benchmarks.

#include "records.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace vimbal {

struct ProjectContent {
    // Slot k holds tone k modulo the list size; an empty list leaves the slots zero.
    std::vector<ProjectToneData> instTones;
    std::vector<ProjectToneData> effectTones;
    // Up to 8 groups; each group's entries are written in order and its count is gMax.
    std::vector<ProjectGrpList> groups;
    std::int16_t mGrp = 0;
    std::int16_t mNum = 0;
    std::uint32_t identifier = INIT_PROJECT_ID2;
};

// A 32512-byte image with a valid checksum. Empty when a tone does not fit its slot, or when
// there are more than 8 groups or a group has more than 40 entries or entry arrays of
// different lengths than its gMax.
std::optional<std::vector<std::uint8_t>> buildProjectImage(const ProjectContent& content);

// Eight groups of varied lengths (40, 36, 32, ... 12 entries) pairing tones across the project.
std::vector<ProjectGrpList> sampleGroups();

} // namespace vimbal
