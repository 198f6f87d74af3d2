// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Project images and project files: 32512 bytes holding 80 Inst and 80 Effect tone slots, the
// group table, the current selection and a 32-bit byte sum. Bytes the editor does not
// interpret are carried unchanged.

#include "records.h"
#include "tone_file.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vimbal {

inline constexpr std::size_t ProjectImageSize = 32512;
inline constexpr std::size_t ProjectBufferSize = 32768; // transfer and compression buffers
inline constexpr std::size_t OFFSET_TONEDATA_HEAD = 64;
inline constexpr std::size_t OFFSET_EFFECT_TONEDATA = 15424;
inline constexpr std::size_t OFFSET_TONEDATA_TAIL = 30784;
inline constexpr std::size_t ToneAreaSize = OFFSET_TONEDATA_TAIL - OFFSET_TONEDATA_HEAD; // 30720
inline constexpr std::size_t OFFSET_GROUP_TABLE = 30784;
inline constexpr std::size_t OFFSET_MGRP = 32064;
inline constexpr std::size_t OFFSET_MNUM = 32066;
inline constexpr std::size_t OFFSET_GROUP_COUNTS = 32068;
inline constexpr std::size_t OFFSET_PROJECT_CHECKSUM = 32508;

inline constexpr const char* ProjectFileWriteErrorLine = "Write Project Binary File Error";
inline constexpr const char* ProjectFileIdOkLine = "Read Project Binary: ID OK.";

bool isProjectIdentifier(std::uint32_t id);

// Field access on an image. Readers need at least 32512 bytes (the checksum readers and writers
// too), the tone-area and group readers at least up to the field they read; out-of-range group
// or entry numbers are a programming error and are not checked beyond debug assertions.
std::uint32_t projectIdentifier(std::span<const std::uint8_t> image);
std::int16_t projectMGrp(std::span<const std::uint8_t> image);
std::int16_t projectMNum(std::span<const std::uint8_t> image);
void setProjectSelection(std::span<std::uint8_t> image, std::int16_t mGrp, std::int16_t mNum);

// Entry count of group g (0..7) as stored (may be negative or above 40 in a damaged image).
std::int16_t groupCount(std::span<const std::uint8_t> image, int g);
void setGroupCount(std::span<std::uint8_t> image, int g, std::int16_t count);
// Inst and Effect tone index of entry e (0..39) of group g.
std::pair<std::int16_t, std::int16_t> groupEntry(std::span<const std::uint8_t> image, int g, int e);
void setGroupEntry(std::span<std::uint8_t> image, int g, int e, std::int16_t instNum,
                   std::int16_t effectNum);
// Group g as a record: gMax is the stored count clamped to 0..40 (a negative count is an empty
// group), followed by that many entries.
ProjectGrpList groupList(std::span<const std::uint8_t> image, int g);

// byteSum32 of all bytes but the last four.
std::uint32_t projectChecksum(std::span<const std::uint8_t> image);
// Stores projectChecksum at the image's last four bytes.
void updateProjectChecksum(std::span<std::uint8_t> image);

// Bytes 64..30783 of an image; empty when the image is shorter than 30784 bytes.
std::span<const std::uint8_t> projectToneArea(std::span<const std::uint8_t> image);
// Writes the tone area of `list` over bytes 64..30783 and stores the new checksum in the last
// four bytes. False, with the image unchanged, when the image is shorter than 32512 bytes or
// the list cannot be converted.
bool replaceToneArea(std::span<std::uint8_t> image, const ProjectToneDataList& list);

// The 30720-byte tone area (bytes 64..30783 of an image) as 80 + 80 tones, upgraded to the
// current layout. Empty when the area is shorter or any slot is not a valid tone image.
std::optional<ProjectToneDataList> toneAreaToList(std::span<const std::uint8_t> toneArea);
// The tone area of a list with 80 + 80 tones. Empty when the list has another size or a tone
// does not fit its slot.
std::optional<std::vector<std::uint8_t>> listToToneArea(const ProjectToneDataList& list);

// "Project: (mGrp, mNum) = (2, 5)"
std::string projectSelectionLine(std::int16_t mGrp, std::int16_t mNum);

enum class ProjectFileCheck {
    Accepted,
    Unreadable,       // the file could not be read
    BadIdentifier,    // not one of the four project identifiers
    TooShort,         // fewer than 32512 bytes
    ChecksumMismatch, // stored sum at 32508 differs from the sum of all bytes but the last four
    UnreadableTone,   // the sum is right, but a tone slot cannot be read as a tone
};

struct ProjectFileReadResult {
    ProjectFileCheck check = ProjectFileCheck::Unreadable;
    // Console lines in the order they are printed: the failure line last, or the selection
    // line last when accepted.
    std::vector<std::string> consoleLines;
    // UnreadableTone: which slot and why ("Inst tone 08 claims 300 values; a tone holds 0 to
    // 84"); Unreadable: the system's reason ("not a regular file"), when known.
    std::string detail;
    std::int16_t mGrp = 0; // meaningful only when accepted
    std::int16_t mNum = 0;
    // The whole file, identifier and checksum included; filled by loadProjectFile when accepted.
    std::vector<std::uint8_t> image;
    bool accepted() const { return check == ProjectFileCheck::Accepted; }
};

// What a transfer or a disk can break: identifier, length, sum. A copy of a project (a download,
// a backup, a saved file) needs nothing more: what its slots and names hold is the instrument's
// content, kept byte for byte.
ProjectFileReadResult checkProjectTransfer(std::span<const std::uint8_t> bytes);
// A project file read to be sent to the instrument or taken apart into tones: the transfer
// checks, then every tone slot must be readable as a tone (UnreadableTone otherwise). A name's
// bytes never refuse a project.
ProjectFileReadResult checkProjectFile(std::span<const std::uint8_t> bytes);
// "Inst tone 08 claims 300 values; a tone holds 0 to 84" for the first slot of a whole image
// that cannot be read as a tone; empty when every slot can.
std::string firstUnreadableTone(std::span<const std::uint8_t> image);
// A downloaded image before it is written over a user's file: exactly 32512 bytes (anything
// else is TooShort), then checkProjectTransfer.
ProjectFileReadResult checkDownloadedProject(std::span<const std::uint8_t> image);
ProjectFileReadResult unreadableProjectFile();
FileFailureText projectFileFailureText(ProjectFileCheck check);

// Reads a file from disk and checks it; a file that cannot be read (or is larger than any file
// the editor reads) gives Unreadable, with the reason in detail.
ProjectFileReadResult loadProjectFile(const std::filesystem::path& path);
// Writes the image as it is atomically. An empty image (a failed download) is refused so the
// user's file is never replaced by an empty one. A failure when nothing was written; the caller
// prints ProjectFileWriteErrorLine.
FileWriteResult saveProjectFile(const std::filesystem::path& path,
                                std::span<const std::uint8_t> image);

} // namespace vimbal
