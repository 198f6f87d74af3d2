// SPDX-License-Identifier: GPL-3.0-or-later
#include "tone_file.h"

#include "atomic_file.h"
#include "byte_order.h"
#include "tone_image.h"

namespace vimbal {

namespace {

// Console lines for failed checks, returned through toneFileFailureText.
constexpr const char* IdErrorLine = "Read Tone Data: ID error!!";
constexpr const char* LengthErrorLine = "Read Tone Data: length error!!";
constexpr const char* CSumErrorLine = "Read Tone Data: CSum error!!";
constexpr const char* ToneErrorLine = "Read Tone Data: tone error!!";

} // namespace

// Both slots are built before any byte is written, so a tone that does not fit gives no file at
// all rather than a partial one.
std::optional<std::vector<std::uint8_t>> buildToneFile(const CurrentToneData& tones) {
    const auto inst = storedToneSlot(tones.instToneData);
    const auto effect = storedToneSlot(tones.effectToneData);
    if (!inst || !effect) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> file;
    file.reserve(ToneFileSize);
    appendU32(file, INIT_PROJECT_ID2);
    file.insert(file.end(), inst->begin(), inst->end());
    file.insert(file.end(), effect->begin(), effect->end());
    // The sum covers the identifier and both slots, the 388 bytes written so far, and is stored
    // last at ToneFileChecksumAt.
    appendU32(file, byteSum32(file));
    return file;
}

// The checks run in order: length of the identifier, identifier, length, sum, slots. Each passed
// stage adds its OK line, so consoleLines shows how far a file got. The fail lambda returns a copy
// of r with the failure line appended.
ToneFileReadResult checkToneFile(std::span<const std::uint8_t> bytes) {
    ToneFileReadResult r;
    auto fail = [&r](ToneFileCheck check) {
        r.check = check;
        r.consoleLines.push_back(toneFileFailureText(check).console);
        return r;
    };
    // Fewer than four bytes carry no identifier at all; that is a short file, not a wrong one.
    if (bytes.size() < 4) {
        return fail(ToneFileCheck::TooShort);
    }
    const std::uint32_t id = readU32(bytes, 0);
    if (id != INIT_PROJECT_ID2 && id != INIT_PROJECT_ID) {
        return fail(ToneFileCheck::BadIdentifier);
    }
    r.consoleLines.push_back(ToneFileIdOkLine);
    if (bytes.size() < ToneFileSize) {
        return fail(ToneFileCheck::TooShort);
    }
    // For a 392-byte file, the sum of bytes 0..387 is compared with the 32-bit value stored at
    // bytes 388..391.
    if (readU32(bytes, ToneFileChecksumAt) != byteSum32(bytes.first(bytes.size() - 4))) {
        return fail(ToneFileCheck::ChecksumMismatch);
    }
    r.consoleLines.push_back(ToneFileCSumOkLine);
    // The names' bytes refuse nothing: they are kept as they are and shown up to the first zero.
    const auto instSlot = bytes.subspan(ToneFileInstSlot, DspPatchSize);
    const auto effectSlot = bytes.subspan(ToneFileEffectSlot, DspPatchSize);
    // Both slots are parsed before deciding; when both fail, detail names only the Inst tone.
    auto inst = parseToneImage(instSlot);
    auto effect = parseToneImage(effectSlot);
    if (!inst || !effect) {
        // For example, "the Inst tone claims 300 values; a tone holds 0 to 84".
        r.detail = !inst ? "the Inst tone " + unreadableSlotReason(instSlot)
                         : "the Effect tone " + unreadableSlotReason(effectSlot);
        return fail(ToneFileCheck::InvalidSlot);
    }
    // parseToneImage has upgraded the tones, so their pNum may be larger than the count the file
    // held.
    r.check = ToneFileCheck::Accepted;
    r.tones.instToneData = std::move(*inst);
    r.tones.effectToneData = std::move(*effect);
    return r;
}

// Carries no detail; loadToneFile adds the system's reason when it has one.
ToneFileReadResult unreadableToneFile() {
    ToneFileReadResult r;
    r.check = ToneFileCheck::Unreadable;
    r.consoleLines.push_back(toneFileFailureText(r.check).console);
    return r;
}

// An empty user text means the user is told nothing: Unreadable prints only a console line.
FileFailureText toneFileFailureText(ToneFileCheck check) {
    switch (check) {
    case ToneFileCheck::Accepted:
        return {};
    case ToneFileCheck::Unreadable:
        return {"Read Tone Binary File Error!!", ""};
    case ToneFileCheck::BadIdentifier:
        return {IdErrorLine, "[Error] Tone ID is invalid."};
    case ToneFileCheck::TooShort:
        return {LengthErrorLine, "[Error] Data file is too short."};
    case ToneFileCheck::ChecksumMismatch:
        return {CSumErrorLine, "[Error] Check Sum is wrong."};
    case ToneFileCheck::InvalidSlot:
        return {ToneErrorLine, "[Error] A tone in the file cannot be read."};
    }
    // Reached only for a value outside the listed enumerators.
    return {};
}

ToneFileReadResult loadToneFile(const std::filesystem::path& path) {
    const auto file = readWholeFile(path);
    // A read failure never reaches checkToneFile, so its console line is only the Unreadable line.
    if (!file.ok()) {
        auto r = unreadableToneFile();
        r.detail = file.detail;
        return r;
    }
    return checkToneFile(file.bytes);
}

FileWriteResult saveToneFile(const std::filesystem::path& path, const CurrentToneData& tones) {
    // The file is built before anything touches the disk, so a tone that does not fit leaves the
    // existing file untouched.
    const auto file = buildToneFile(tones);
    if (!file) {
        return {FileError::WriteFailed, "a tone does not fit its slot"};
    }
    return writeFileAtomically(path, *file);
}

} // namespace vimbal
