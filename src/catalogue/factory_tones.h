// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two fixed libraries of factory tones that the factory tone selectors audition and load.

#include "model/records.h"

#include <vector>

namespace vimbal {

inline constexpr int NumOfInstFactoryTone = 20;
inline constexpr int NumOfEffectFactoryTone = 20;

// The Inst library (algo 0, 79 values each), in selector order.
const std::vector<FactoryProjectToneData>& factoryInstTones();
// The Effect library (algo 1..9, the algorithm's value count each), in selector order.
const std::vector<FactoryProjectToneData>& factoryEffectTones();

// The factory tone as a project tone: values copied, every change flag cleared and the flag
// arrays sized pNum, 3 and 11.
ProjectToneData toProjectTone(const FactoryProjectToneData& factoryTone);

} // namespace vimbal
