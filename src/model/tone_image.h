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
// The 192-byte slot of a tone that can be stored: empty when the tone would not read back as it
// is (name longer than 20 bytes or not a tone name, pNum negative, above 84 or different from
// the number of values), since writing it would shift or cut the layout.
std::optional<std::vector<std::uint8_t>> storedToneSlot(const ProjectToneData& tone);

// Reads one stored 192-byte slot, upgrading older layouts. Empty when the slot is shorter than
// 192 bytes, its pNum is negative or above 84, or its name bytes are not a tone name.
std::optional<ProjectToneData> parseToneImage(std::span<const std::uint8_t> slot);

std::uint16_t byteSum16(std::span<const std::uint8_t> bytes);
std::uint32_t byteSum32(std::span<const std::uint8_t> bytes);

bool isValidUtf8(std::span<const std::uint8_t> bytes);
bool isValidUtf8(const std::string& text);

// Name bytes as a slot holds them: valid UTF-8 text without control characters (C0, DEL, C1),
// followed only by the zero bytes that pad it. A control character would break the command
// lines and list entries a name travels in.
bool isToneName(std::span<const std::uint8_t> bytes);
bool isToneName(const std::string& name);

// The name as a person reads it: the U+0000 padding kept in stored names removed.
std::string displayName(const std::string& storedName);

} // namespace vimbal
