// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The project the simulated instrument starts with: its 80 Inst and 80 Effect tones taken from
// the factory libraries, eight groups of tone pairs, and group 0 entry 0 selected.

#include <cstdint>
#include <vector>

namespace vimbal::sim {

// Offsets of the project image.
inline constexpr int ImageInstArea = 64;
inline constexpr int ImageEffectArea = 15424;
inline constexpr int ImageGroupTable = 30784;
inline constexpr int ImageCurrentGroup = 32064;
inline constexpr int ImageCurrentEntry = 32066;
inline constexpr int ImageGroupCounts = 32068;
inline constexpr int ImageChecksum = 32508;

std::vector<std::uint8_t> initialProjectImage();

// Writes byteSum32 of everything before the checksum into its place.
void sealProjectImage(std::vector<std::uint8_t>& image);

} // namespace vimbal::sim
