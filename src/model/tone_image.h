#pragma once
// The byte image of one tone, as stored in tone files, project images and edit-buffer uploads,
// and the plain byte sums built on it.

#include "records.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vimbal {

// 24 + 2*pNum bytes, unpadded.
std::vector<std::uint8_t> toneImage(const ProjectToneData& tone);
// The image padded with zeros to a 192-byte slot.
std::vector<std::uint8_t> toneSlot(const ProjectToneData& tone);

// Reads one stored 192-byte slot, upgrading older layouts. Empty when the slot is shorter than
// 192 bytes, its pNum is negative or above 84, or its name bytes are not valid UTF-8.
std::optional<ProjectToneData> parseToneImage(std::span<const std::uint8_t> slot);

std::uint16_t byteSum16(std::span<const std::uint8_t> bytes);
std::uint32_t byteSum32(std::span<const std::uint8_t> bytes);

bool isValidUtf8(std::span<const std::uint8_t> bytes);
bool isValidUtf8(const std::string& text);

// The name as a person reads it: the U+0000 padding kept in stored names removed.
std::string displayName(const std::string& storedName);

} // namespace vimbal
