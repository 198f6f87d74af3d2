// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A random source for tests: it hands out the listed 64-bit values in order, and running dry is
// a test failure.

#include "catalogue/inst_randomizer_draws.h"

#include <cstdint>
#include <deque>
#include <gtest/gtest.h>

namespace vimbal::test {

class ScriptedRandom : public RandomSource {
  public:
    explicit ScriptedRandom(std::deque<std::uint64_t> values) : values_(std::move(values)) {}
    std::uint64_t next64() override {
        if (values_.empty()) {
            ADD_FAILURE() << "more draws than scripted";
            return 0;
        }
        const std::uint64_t v = values_.front();
        values_.pop_front();
        return v;
    }
    std::size_t left() const { return values_.size(); }

  private:
    std::deque<std::uint64_t> values_;
};

} // namespace vimbal::test
