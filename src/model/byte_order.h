// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Little-endian reads and writes for the fixed binary layouts (tone images, files, packets).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vimbal {

inline std::uint16_t readU16(std::span<const std::uint8_t> b, std::size_t at) {
    // The first byte is the low one: 0x34, 0x12 reads as 0x1234. The caller must keep at + 1
    // inside the span.
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
inline std::int16_t readS16(std::span<const std::uint8_t> b, std::size_t at) {
    // Reinterprets the 16 bits, so 0xFFFF reads as -1.
    return static_cast<std::int16_t>(readU16(b, at));
}
inline std::uint32_t readU32(std::span<const std::uint8_t> b, std::size_t at) {
    // Each byte is widened before shifting, because a promoted int shifted by 24 could overflow
    // for bytes of 0x80 and above.
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
inline void writeU16(std::span<std::uint8_t> b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void writeU32(std::span<std::uint8_t> b, std::size_t at, std::uint32_t v) {
    // Writes the least significant byte first.
    for (int i = 0; i < 4; ++i) {
        b[at + i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
    }
}
inline void appendU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void appendU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    // Appends the same four bytes in the same order as writeU32.
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
    }
}

} // namespace vimbal
