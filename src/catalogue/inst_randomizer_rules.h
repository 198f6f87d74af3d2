// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the instrument randomizer changes an Inst tone's values: per engine, a simple level that
// draws fresh values over each position's whole range, and a graded level that moves each
// value from its current one towards a random one by a rate in percent.

#include "catalogue/inst_randomizer_draws.h"

#include <cstdint>
#include <vector>

namespace vimbal {

inline constexpr int RND_LEV_SIMPLE = 0;
inline constexpr int RND_LEV_COMPL = 1;

inline constexpr int SEL_MAIN_PRM = 0;
inline constexpr int SEL_SUB_PRM = 1;
inline constexpr int SEL_XTRA_PRM = 2;
inline constexpr int SEL_M_S_X_PRM = 3;

inline constexpr int PARAM_MAX = 84;
inline constexpr int SCALE_NUM = 30;
inline constexpr int SCALE_TYPE_NUM = 13;

// The randomizer's work arrays: the value of each position before the last graded draw and
// the random value drawn for it.
struct RandomizerWork {
    std::vector<std::int16_t> Org;
    std::vector<std::int16_t> Rnd;
    explicit RandomizerWork(std::size_t size = PARAM_MAX) : Org(size, 0), Rnd(size, 0) {}
};

// The shared graded rules. a is the rate 0..100.
int gradedLinear(int org, int rnd, int a);
// Integer part of u x (rnd / u)^(a / 100) + 0.5, rounded half away from zero.
int gradedGeometric(double u, int rnd, int a);

// Randomizes the engines of `target` (SEL_MAIN_PRM .. SEL_M_S_X_PRM) of an Inst tone's values
// in place. Positions beyond the end of pVal are left alone.
void randomizeInst(std::vector<std::int16_t>& pVal, int target, int level, int rate,
                   RandomSource& source, RandomizerWork& work);

} // namespace vimbal
