// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the effect randomizer changes an Effect tone's values: per algorithm, fixed values and
// then simple or graded draws for the positions the algorithm names; for the multi-tap delay,
// the group of positions chosen as target.

#include "catalogue/inst_randomizer_rules.h"

#include <array>
#include <cstdint>
#include <vector>

namespace vimbal {

// Targets of the multi-tap delay.
inline constexpr int SEL_TIME_PRM = 0;
inline constexpr int SEL_LEV_PRM = 1;
inline constexpr int SEL_PAN_PRM = 2;
inline constexpr int SEL_TIME_PAN = 3;
inline constexpr int SEL_T_L_P = 4;
inline constexpr int SEL_FB_HFD = 5;

// The selected row of an ms/note selector that means the note form.
inline constexpr int PRM_BPM_MODE = 1;

// Which of the ms/note selectors 1..3 show the note form (index 0 unused).
using NoteFormSelectors = std::array<bool, 4>;

// Randomizes an Effect tone of algorithm `algo` in place. False, with nothing changed, for an
// algorithm outside 1..9. `target` matters only for the multi-tap delay.
bool randomizeEffect(int algo, std::vector<std::int16_t>& pVal, int target, int level, int rate,
                     const NoteFormSelectors& noteForm, RandomSource& source, RandomizerWork& work);

} // namespace vimbal
