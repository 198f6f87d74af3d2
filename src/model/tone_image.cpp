// SPDX-License-Identifier: GPL-3.0-or-later
#include "tone_image.h"

#include "byte_order.h"

#include <algorithm>
#include <cctype>
#include <array>
#include <string_view>

namespace vimbal {

namespace {

// Values appended to images written before the shared blocks existed.
constexpr std::array<std::int16_t, 11> InstUpgrade67 = {0, 0, 50, 1, -100, -150, 0, 100, 100, 0, 0};
constexpr std::array<std::int16_t, 8> CompBlockWithPos = {0, 0, -120, 10, 1, 50, 300, 0};
constexpr std::array<std::int16_t, 10> CompBlockWithAmbience = {0,  0, 70, 0,   -120,
                                                                10, 1, 50, 300, 0};

// Largest pNum (as read) that still lacks the shared block, per effect algorithm 1..9.
constexpr std::array<int, 10> EffectUpgradeLimit = {-1, 22, 25, 18, 20, 21, 19, 50, 21, 17};

template <std::size_t N> void append(ProjectToneData& tone, const std::array<std::int16_t, N>& v) {
    tone.pVal.insert(tone.pVal.end(), v.begin(), v.end());
}

// Brings an Effect image to the current count in one step, so that it reads back unchanged
// after a save: an image short of the old layout gets zeros up to the block, one cut inside the
// block keeps the values it has and gets the rest of the block.
template <std::size_t N>
void completeSharedBlock(ProjectToneData& tone, const std::array<std::int16_t, N>& block) {
    const std::size_t current = static_cast<std::size_t>(EffectUpgradeLimit[tone.algo]) + 1;
    const std::size_t blockStart = current - N;
    if (tone.pVal.size() < blockStart) {
        tone.pVal.resize(blockStart, 0);
    }
    const std::size_t have = tone.pVal.size() - blockStart;
    tone.pVal.insert(tone.pVal.end(), block.begin() + have, block.end());
}

void upgrade(ProjectToneData& tone) {
    const int readCount = tone.pNum;
    if (tone.algo == 0) {
        if (readCount <= 67) {
            append(tone, InstUpgrade67);
        }
        if (readCount <= 78) {
            tone.pVal.push_back(0);
        }
        // Images shorter than any layout we know are padded so that every Inst position exists.
        if (readCount <= 78 && tone.pVal.size() < static_cast<std::size_t>(InstParamCount)) {
            tone.pVal.resize(InstParamCount, 0);
        }
    } else if (tone.algo >= 1 && tone.algo <= 9 && readCount <= EffectUpgradeLimit[tone.algo]) {
        if (tone.algo == 1 || tone.algo == 8 || tone.algo == 9) {
            completeSharedBlock(tone, CompBlockWithPos);
        } else {
            completeSharedBlock(tone, CompBlockWithAmbience);
        }
    }
    tone.pNum = static_cast<std::int16_t>(tone.pVal.size());
}

bool isControl(std::uint32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
}

} // namespace

std::vector<std::uint8_t> toneImage(const ProjectToneData& tone) {
    std::vector<std::uint8_t> out;
    out.reserve(ToneHeaderSize + 2 * tone.pVal.size());
    appendU16(out, static_cast<std::uint16_t>(tone.algo));
    out.insert(out.end(), tone.name.begin(), tone.name.end());
    for (std::size_t i = tone.name.size(); i < ToneNameBytes; ++i) {
        out.push_back(0);
    }
    appendU16(out, static_cast<std::uint16_t>(tone.pNum));
    for (int i = 0; i < tone.pNum && i < static_cast<int>(tone.pVal.size()); ++i) {
        appendU16(out, static_cast<std::uint16_t>(tone.pVal[i]));
    }
    return out;
}

std::vector<std::uint8_t> toneSlot(const ProjectToneData& tone) {
    auto out = toneImage(tone);
    if (out.size() < DspPatchSize) {
        out.resize(DspPatchSize, 0);
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> storedToneSlot(const ProjectToneData& tone) {
    if (tone.name.size() > ToneNameBytes || tone.pNum < 0 || tone.pNum > DspPatchTotalParamSize ||
        tone.pVal.size() != static_cast<std::size_t>(tone.pNum)) {
        return std::nullopt;
    }
    return toneSlot(tone);
}

std::string unreadableSlotReason(std::span<const std::uint8_t> slot) {
    if (slot.size() < DspPatchSize) {
        return "is " + std::to_string(slot.size()) + " bytes, not " + std::to_string(DspPatchSize);
    }
    const int pNum = readS16(slot, 22);
    if (pNum < 0 || pNum > DspPatchTotalParamSize) {
        return "claims " + std::to_string(pNum) + " values; a tone holds 0 to " +
               std::to_string(DspPatchTotalParamSize);
    }
    return {};
}

std::optional<ProjectToneData> parseToneImage(std::span<const std::uint8_t> slot) {
    if (!unreadableSlotReason(slot).empty()) {
        return std::nullopt;
    }
    ProjectToneData tone;
    tone.algo = readS16(slot, 0);
    const auto nameBytes = slot.subspan(2, ToneNameBytes);
    tone.name.assign(nameBytes.begin(), nameBytes.end());
    tone.pNum = readS16(slot, 22);
    tone.pVal.reserve(InstParamCount);
    for (int i = 0; i < tone.pNum; ++i) {
        tone.pVal.push_back(readS16(slot, ToneHeaderSize + 2 * i));
    }
    upgrade(tone);
    clearChangeFlags(tone);
    return tone;
}

std::uint16_t byteSum16(std::span<const std::uint8_t> bytes) {
    std::uint16_t sum = 0;
    for (auto b : bytes) {
        sum = static_cast<std::uint16_t>(sum + b);
    }
    return sum;
}

std::uint32_t byteSum32(std::span<const std::uint8_t> bytes) {
    std::uint32_t sum = 0;
    for (auto b : bytes) {
        sum += b;
    }
    return sum;
}

bool isValidUtf8(std::span<const std::uint8_t> b) {
    std::size_t i = 0;
    while (i < b.size()) {
        const std::uint8_t c = b[i];
        int extra = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= b.size()) {
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            if ((b[i + k] & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (b[i + k] & 0x3F);
        }
        constexpr std::uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

bool isSendableToneName(std::span<const std::uint8_t> bytes) {
    if (!isValidUtf8(bytes)) {
        return false;
    }
    std::size_t i = 0;
    while (i < bytes.size() && bytes[i] != 0) {
        // Valid UTF-8 here, so a lead byte tells the length; only C2 80..C2 9F are controls
        // among the multi-byte forms.
        const std::uint8_t c = bytes[i];
        if (c < 0x80) {
            if (isControl(c)) {
                return false;
            }
            ++i;
        } else {
            const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            if (length == 2 && isControl(((c & 0x1Fu) << 6) | (bytes[i + 1] & 0x3Fu))) {
                return false;
            }
            i += length;
        }
    }
    for (; i < bytes.size(); ++i) {
        if (bytes[i] != 0) {
            return false;
        }
    }
    return true;
}

bool isSendableToneName(const std::string& name) {
    return isSendableToneName(
        std::span(reinterpret_cast<const std::uint8_t*>(name.data()), name.size()));
}

std::string toneDisplayPrefix(std::string_view letter, int toneIdx) {
    std::string number = std::to_string(toneIdx + 1);
    if (number.size() < 2)
        number.insert(0, 2 - number.size(), '0');
    return std::string(letter) + number + ":";
}

ToneNameEntry readToneNameEntry(std::string_view typed, int toneIdx, std::string_view letter,
                                const CharacterCount& characters) {
    ToneNameEntry out;
    // A list entry may carry the zero bytes that pad a stored name; they are no part of it.
    std::string_view text = typed;
    while (!text.empty() && text.back() == '\0')
        text.remove_suffix(1);
    const std::size_t length = characters(text);
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        if (length > static_cast<std::size_t>(BareToneNameLimit)) {
            out.refusal = "Name length is longger.\nInput within " +
                          std::to_string(BareToneNameLimit) + " characters.";
            return out;
        }
        out.name = text;
        out.display = toneDisplayPrefix(letter, toneIdx) + out.name;
    } else {
        if (length > static_cast<std::size_t>(DisplayToneNameLimit)) {
            out.refusal = "Name length is longger.\nInput within " +
                          std::to_string(DisplayToneNameLimit) + " characters include " +
                          std::string(letter) + ":XX.";
            return out;
        }
        // The list's own label for another tone number would save into the chosen slot under a
        // number it does not have: the user meant that other slot.
        const std::string_view label = text.substr(0, colon);
        const std::string own = toneDisplayPrefix(letter, toneIdx);
        if (label.size() == letter.size() + 2 && label.substr(0, letter.size()) == letter &&
            std::isdigit(static_cast<unsigned char>(label[letter.size()])) &&
            std::isdigit(static_cast<unsigned char>(label[letter.size() + 1])) &&
            std::string(label) + ":" != own) {
            out.refusal = std::string(label) + " is another tone number.\nChoose " +
                          std::string(label) + " in the list, or type the name after " + own;
            return out;
        }
        out.name = text.substr(colon + 1);
        // The entry shows the number the tone is stored under, whatever was typed before ':'.
        out.display = own + out.name;
    }
    // A line break would end the rename command early; no control character is part of a name.
    if (!isSendableToneName(std::string(text))) {
        out.refusal = "Name has a control character.\nInput without line breaks or NUL.";
        return out;
    }
    // Characters outside ASCII take several bytes: a name that passes the character limits may
    // still not fit the tone's name field, and a cut name would not be what the user typed.
    if (out.name.size() > static_cast<std::size_t>(ToneNameBytes))
        out.refusal =
            "Name length is longger.\nInput within " + std::to_string(ToneNameBytes) + " bytes.";
    return out;
}

bool isValidUtf8(const std::string& text) {
    return isValidUtf8(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string displayName(const std::string& storedName) {
    const std::string_view text(storedName.data(),
                                std::min(storedName.find('\0'), storedName.size()));
    constexpr std::string_view Replacement = "\xEF\xBF\xBD";
    std::string shown;
    std::size_t i = 0;
    while (i < text.size()) {
        // The longest piece that may be one character; shorter ones are tried when it is not.
        std::size_t length = 1;
        const auto c = static_cast<std::uint8_t>(text[i]);
        if (c >= 0xC0) {
            length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        }
        const auto piece = text.substr(i, length);
        const std::span bytes(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size());
        if (piece.size() == length && isValidUtf8(bytes)) {
            // A control character is one U+FFFD, however many bytes it takes.
            if (isSendableToneName(bytes)) {
                shown += piece;
            } else {
                shown += Replacement;
            }
            i += length;
        } else {
            shown += Replacement;
            ++i;
        }
    }
    return shown;
}

} // namespace vimbal
