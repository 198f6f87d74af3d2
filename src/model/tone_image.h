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
// is (name longer than 20 bytes, pNum negative, above 84 or different from the number of
// values), since writing it would shift or cut the layout. The name's bytes are written as they
// are, whatever they hold.
std::optional<std::vector<std::uint8_t>> storedToneSlot(const ProjectToneData& tone);

// Reads one stored 192-byte slot, upgrading older layouts. Empty when the slot is shorter than
// 192 bytes or its pNum is negative or above 84. The 20 name bytes are kept as they are, bytes
// after the first zero byte included: an instrument that shortened a name in place leaves the
// old tail there, and writing the tone back must give the same bytes.
std::optional<ProjectToneData> parseToneImage(std::span<const std::uint8_t> slot);

std::uint16_t byteSum16(std::span<const std::uint8_t> bytes);
std::uint32_t byteSum32(std::span<const std::uint8_t> bytes);

bool isValidUtf8(std::span<const std::uint8_t> bytes);
bool isValidUtf8(const std::string& text);

// A name that can travel in a command line: valid UTF-8 text without control characters (C0,
// DEL, C1), followed only by zero bytes. A line break would end the command early. Stored names
// are not held to this: whatever a slot holds is kept and shown with displayName.
bool isSendableToneName(std::span<const std::uint8_t> bytes);
bool isSendableToneName(const std::string& name);

// Why a stored slot cannot be read as a tone ("claims 300 values; a tone holds 0 to 84"); empty
// when it can.
std::string unreadableSlotReason(std::span<const std::uint8_t> slot);

// The name as a person reads it: the bytes up to the first zero byte, with every control
// character and every byte that is not part of valid UTF-8 shown as U+FFFD.
std::string displayName(const std::string& storedName);

} // namespace vimbal
