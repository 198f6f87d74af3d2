// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The byte image of one tone, as stored in tone files, project images and edit-buffer uploads,
// and the plain byte sums built on it.

#include "records.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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

// The limits of a tone name typed for Save As.
inline constexpr int BareToneNameLimit = 12;    // characters of a bare name ("Kick")
inline constexpr int DisplayToneNameLimit = 16; // characters of a display name ("I05:Kick")

// What a typed Save As entry stands for: the bare tone name and the list's display name, or the
// message that refuses it.
struct ToneNameEntry {
    std::string name;
    std::string display;
    std::string refusal; // empty when the entry is accepted
};

// Counts a text's characters as the user sees them (a letter with its combining marks once).
using CharacterCount = std::function<std::size_t(std::string_view text)>;

// Reads the UTF-8 entry `typed` for tone index `toneIdx` (0-based) of the list with `letter`
// ("I" or "E"): a bare name of at most BareToneNameLimit characters, or a display name of at most
// DisplayToneNameLimit characters whose name is everything after the first ':'. The zero bytes
// that pad a stored name are dropped first. A name with a control character (line break, NUL)
// is refused, and so is one longer than the tone's name field, in bytes.
ToneNameEntry readToneNameEntry(std::string_view typed, int toneIdx, std::string_view letter,
                                const CharacterCount& characters);

// "I05:" for tone index 4 of the Inst list.
std::string toneDisplayPrefix(std::string_view letter, int toneIdx);

// Why a stored slot cannot be read as a tone ("claims 300 values; a tone holds 0 to 84"); empty
// when it can.
std::string unreadableSlotReason(std::span<const std::uint8_t> slot);

// The name as a person reads it: the bytes up to the first zero byte, with every control
// character and every byte that is not part of valid UTF-8 shown as U+FFFD.
std::string displayName(const std::string& storedName);

} // namespace vimbal
