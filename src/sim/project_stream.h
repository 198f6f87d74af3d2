// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The project packet on the line: a 2-byte length, then the compressed project stream.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vimbal::sim {

// Length field and compressed stream of a project image, ready to send.
std::vector<std::uint8_t> projectPacket(std::span<const std::uint8_t> image);

// Flips one bit of the literal byte that decodes to image offset `imageOffset` or the first one
// after it, keeping it a literal (never the escape byte). False when the packet has no such byte.
bool flipLiteralBit(std::vector<std::uint8_t>& packet, std::size_t imageOffset);

// The image carried by a compressed stream (the bytes after the length field); nothing when the
// stream is damaged.
std::optional<std::vector<std::uint8_t>> decodeProjectStream(std::span<const std::uint8_t> stream);

} // namespace vimbal::sim
