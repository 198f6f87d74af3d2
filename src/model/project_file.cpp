// SPDX-License-Identifier: GPL-3.0-or-later
#include "project_file.h"

#include "atomic_file.h"
#include "byte_order.h"
#include "tone_image.h"

#include <algorithm>
#include <cassert>

namespace vimbal {

namespace {

// Each group is a row of DspMemoryNum four-byte entries, inst then effect: g=1, e=2 sits at
// OFFSET_GROUP_TABLE + 4*(DspMemoryNum+2). The assert is the only range check.
std::size_t groupEntryAt(int g, int e) {
    assert(g >= 0 && g < DspMemoryGrp && e >= 0 && e < DspMemoryNum);
    return OFFSET_GROUP_TABLE + 4 * (static_cast<std::size_t>(g) * DspMemoryNum + e);
}

// One two-byte count per group, in group order.
std::size_t groupCountAt(int g) {
    assert(g >= 0 && g < DspMemoryGrp);
    return OFFSET_GROUP_COUNTS + 2 * static_cast<std::size_t>(g);
}

// Where the Effect slots start within the tone area, as opposed to within the whole image.
constexpr std::size_t EffectHalf = OFFSET_EFFECT_TONEDATA - OFFSET_TONEDATA_HEAD;

} // namespace

std::string firstUnreadableTone(std::span<const std::uint8_t> image) {
    // Too short an image gives an empty answer, the same as one whose tones all read.
    if (image.size() < OFFSET_TONEDATA_TAIL) {
        return {};
    }
    for (const auto& [at, side] :
         {std::pair{OFFSET_TONEDATA_HEAD, "Inst"}, std::pair{OFFSET_EFFECT_TONEDATA, "Effect"}}) {
        for (std::size_t k = 0; k < Dsp1PatchNum; ++k) {
            const std::string why =
                unreadableSlotReason(image.subspan(at + DspPatchSize * k, DspPatchSize));
            if (!why.empty()) {
                const std::string number = std::to_string(k + 1);
                // Slots are numbered from 1 and padded to two digits, e.g. "Inst tone 03 ...";
                // Inst slots are checked before Effect ones and the first failure wins.
                return std::string(side) + " tone " + (k < 9 ? "0" : "") + number + " " + why;
            }
        }
    }
    return {};
}

bool isProjectIdentifier(std::uint32_t id) {
    return id == INIT_PROJECT_ID || id == INIT_PROJECT_IDR || id == INIT_PROJECT_IDX ||
           id == INIT_PROJECT_ID2;
}

std::uint32_t projectIdentifier(std::span<const std::uint8_t> image) {
    return readU32(image, 0);
}
std::int16_t projectMGrp(std::span<const std::uint8_t> image) {
    return readS16(image, OFFSET_MGRP);
}
std::int16_t projectMNum(std::span<const std::uint8_t> image) {
    return readS16(image, OFFSET_MNUM);
}

void setProjectSelection(std::span<std::uint8_t> image, std::int16_t mGrp, std::int16_t mNum) {
    // Stored through uint16_t, which keeps the bit pattern of negative values.
    writeU16(image, OFFSET_MGRP, static_cast<std::uint16_t>(mGrp));
    writeU16(image, OFFSET_MNUM, static_cast<std::uint16_t>(mNum));
}

std::int16_t groupCount(std::span<const std::uint8_t> image, int g) {
    return readS16(image, groupCountAt(g));
}

void setGroupCount(std::span<std::uint8_t> image, int g, std::int16_t count) {
    writeU16(image, groupCountAt(g), static_cast<std::uint16_t>(count));
}

std::pair<std::int16_t, std::int16_t> groupEntry(std::span<const std::uint8_t> image, int g,
                                                 int e) {
    const auto at = groupEntryAt(g, e);
    return {readS16(image, at), readS16(image, at + 2)};
}

void setGroupEntry(std::span<std::uint8_t> image, int g, int e, std::int16_t instNum,
                   std::int16_t effectNum) {
    const auto at = groupEntryAt(g, e);
    writeU16(image, at, static_cast<std::uint16_t>(instNum));
    writeU16(image, at + 2, static_cast<std::uint16_t>(effectNum));
}

ProjectGrpList groupList(std::span<const std::uint8_t> image, int g) {
    ProjectGrpList group;
    // A corrupt count is clamped so the reads stay inside the table: -3 gives no entries, and 55
    // gives DspMemoryNum.
    const int count = std::clamp<int>(groupCount(image, g), 0, DspMemoryNum);
    group.gMax = static_cast<std::int16_t>(count);
    for (int e = 0; e < count; ++e) {
        const auto [inst, effect] = groupEntry(image, g, e);
        group.instNum.push_back(inst);
        group.effectNum.push_back(effect);
    }
    return group;
}

std::uint32_t projectChecksum(std::span<const std::uint8_t> image) {
    // Sums every byte but the last four; fewer than four bytes give 0.
    return image.size() < 4 ? 0 : byteSum32(image.first(image.size() - 4));
}

void updateProjectChecksum(std::span<std::uint8_t> image) {
    // The sum lands in the image's last four bytes, which must exist.
    writeU32(image, image.size() - 4, projectChecksum(image));
}

// Inst slot k and Effect slot k are parsed together; any slot that fails yields no list at all.
std::optional<ProjectToneDataList> toneAreaToList(std::span<const std::uint8_t> toneArea) {
    if (toneArea.size() < ToneAreaSize) {
        return std::nullopt;
    }
    ProjectToneDataList list;
    list.instToneData.reserve(Dsp1PatchNum);
    list.effectToneData.reserve(Dsp2PatchNum);
    for (std::size_t k = 0; k < Dsp1PatchNum; ++k) {
        auto inst = parseToneImage(toneArea.subspan(DspPatchSize * k, DspPatchSize));
        auto effect = parseToneImage(toneArea.subspan(EffectHalf + DspPatchSize * k, DspPatchSize));
        if (!inst || !effect) {
            return std::nullopt;
        }
        list.instToneData.push_back(std::move(*inst));
        list.effectToneData.push_back(std::move(*effect));
    }
    return list;
}

std::optional<std::vector<std::uint8_t>> listToToneArea(const ProjectToneDataList& list) {
    // Exact counts are required, so the result has every Inst slot followed by every Effect slot.
    if (list.instToneData.size() != Dsp1PatchNum || list.effectToneData.size() != Dsp2PatchNum) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> area;
    area.reserve(ToneAreaSize);
    for (const auto* half : {&list.instToneData, &list.effectToneData}) {
        for (const auto& tone : *half) {
            auto slot = storedToneSlot(tone);
            if (!slot) {
                return std::nullopt;
            }
            area.insert(area.end(), slot->begin(), slot->end());
        }
    }
    return area;
}

std::span<const std::uint8_t> projectToneArea(std::span<const std::uint8_t> image) {
    // An empty span when the image does not reach the end of the tone area.
    if (image.size() < OFFSET_TONEDATA_TAIL) {
        return {};
    }
    return image.subspan(OFFSET_TONEDATA_HEAD, ToneAreaSize);
}

bool replaceToneArea(std::span<std::uint8_t> image, const ProjectToneDataList& list) {
    if (image.size() < ProjectImageSize) {
        return false;
    }
    // The area is built before the image is touched, so a failure leaves the image unchanged.
    const auto area = listToToneArea(list);
    if (!area) {
        return false;
    }
    std::copy(area->begin(), area->end(), image.begin() + OFFSET_TONEDATA_HEAD);
    // The checksum is rewritten because the tone bytes changed.
    updateProjectChecksum(image);
    return true;
}

std::string projectSelectionLine(std::int16_t mGrp, std::int16_t mNum) {
    return "Project: (mGrp, mNum) = (" + std::to_string(mGrp) + ", " + std::to_string(mNum) + ")";
}

ProjectFileReadResult checkProjectTransfer(std::span<const std::uint8_t> bytes) {
    ProjectFileReadResult r;
    // Records the failure and its console text and returns a copy, so earlier console lines are
    // kept.
    auto fail = [&r](ProjectFileCheck check) {
        r.check = check;
        r.consoleLines.push_back(projectFileFailureText(check).console);
        return r;
    };
    // Fewer than four bytes carry no identifier at all; that is a short file, not a wrong one.
    if (bytes.size() < 4) {
        return fail(ProjectFileCheck::TooShort);
    }
    // The identifier is checked before the length, so a short file with a wrong identifier is
    // reported as BadIdentifier.
    if (!isProjectIdentifier(projectIdentifier(bytes))) {
        return fail(ProjectFileCheck::BadIdentifier);
    }
    r.consoleLines.push_back(ProjectFileIdOkLine);
    // Only a lower bound: longer inputs go on to the checksum check.
    if (bytes.size() < ProjectImageSize) {
        return fail(ProjectFileCheck::TooShort);
    }
    if (readU32(bytes, OFFSET_PROJECT_CHECKSUM) != projectChecksum(bytes)) {
        return fail(ProjectFileCheck::ChecksumMismatch);
    }
    r.check = ProjectFileCheck::Accepted;
    r.mGrp = projectMGrp(bytes);
    r.mNum = projectMNum(bytes);
    // On success the selection line is always the last console line, which checkProjectFile relies
    // on.
    r.consoleLines.push_back(projectSelectionLine(r.mGrp, r.mNum));
    return r;
}

ProjectFileReadResult checkProjectFile(std::span<const std::uint8_t> bytes) {
    ProjectFileReadResult r = checkProjectTransfer(bytes);
    if (!r.accepted()) {
        return r;
    }
    // The detail names the first bad slot, e.g. "Inst tone 03 ...", and stays empty when all tones
    // read.
    r.detail = firstUnreadableTone(bytes);
    if (!r.detail.empty()) {
        // In place of the selection line, which belongs to a project that is used.
        r.consoleLines.back() = projectFileFailureText(ProjectFileCheck::UnreadableTone).console;
        r.check = ProjectFileCheck::UnreadableTone;
    }
    return r;
}

ProjectFileReadResult checkDownloadedProject(std::span<const std::uint8_t> image) {
    // Any size other than a full image, longer as well as shorter, is reported as TooShort.
    if (image.size() != ProjectImageSize) {
        ProjectFileReadResult r;
        r.check = ProjectFileCheck::TooShort;
        r.consoleLines.push_back(projectFileFailureText(r.check).console);
        return r;
    }
    return checkProjectTransfer(image);
}

ProjectFileReadResult unreadableProjectFile() {
    ProjectFileReadResult r;
    r.check = ProjectFileCheck::Unreadable;
    r.consoleLines.push_back(projectFileFailureText(r.check).console);
    return r;
}

FileFailureText projectFileFailureText(ProjectFileCheck check) {
    switch (check) {
    case ProjectFileCheck::Accepted:
        return {};
    case ProjectFileCheck::Unreadable:
        // The first text is the console line; Accepted and values outside the enum give empty
        // texts.
        return {"Read Project Binary File Error!!", ""};
    case ProjectFileCheck::BadIdentifier:
        return {"Read Project Data: ID error!!", "[Error] Project ID is invalid."};
    case ProjectFileCheck::TooShort:
        return {"Read Project Data: length error!!", "[Error] Data file is too short."};
    case ProjectFileCheck::ChecksumMismatch:
        return {"Read Project Data: CSum error!!", "[Error] Check Sum is wrong."};
    case ProjectFileCheck::UnreadableTone:
        return {"Read Project Data: tone error!!", "[Error] A tone in the file cannot be read."};
    }
    return {};
}

ProjectFileReadResult loadProjectFile(const std::filesystem::path& path) {
    auto file = readWholeFile(path);
    if (!file.ok()) {
        auto r = unreadableProjectFile();
        // Keeps the reader's own explanation next to the generic message.
        r.detail = file.detail;
        return r;
    }
    auto r = checkProjectFile(file.bytes);
    if (r.accepted()) {
        // The image is handed over only when every check passed, tones included.
        r.image = std::move(file.bytes);
    }
    return r;
}

FileWriteResult saveProjectFile(const std::filesystem::path& path,
                                std::span<const std::uint8_t> image) {
    if (image.empty()) {
        // Only emptiness is checked; the bytes are written as given.
        return {FileError::WriteFailed, "no project to write"};
    }
    return writeFileAtomically(path, image);
}

} // namespace vimbal
