// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Random draws for the two tone randomizers: a source of uniform 64-bit values (the system's
// secure generator in the program, a scripted list in tests) and the draws built on it.

#include <cstdint>

namespace vimbal {

class RandomSource {
  public:
    virtual ~RandomSource() = default;
    // A uniform random 64-bit value.
    virtual std::uint64_t next64() = 0;
};

// The kernel's generator (getrandom(2), /dev/urandom when that call is missing).
class SecureRandomSource : public RandomSource {
  public:
    std::uint64_t next64() override;
};

inline constexpr std::int64_t RandomMask = 2147483647; // RAND_MAX of the randomizers

// R: the low 32 bits of a draw masked with RandomMask, 0..2147483647.
std::int64_t drawR(RandomSource& source);
// An unbiased uniform integer in lo..hi (inclusive; lo > hi gives lo), by rejection sampling.
int drawUniform(RandomSource& source, int lo, int hi);

} // namespace vimbal
