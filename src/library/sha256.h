// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SHA-256, for the identity of a tone and of an imported file.

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace vimbal::library {

std::array<std::uint8_t, 32> sha256(std::span<const std::uint8_t> bytes);
// The digest as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::span<const std::uint8_t> bytes);

} // namespace vimbal::library
