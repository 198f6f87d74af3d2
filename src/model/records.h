// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Plain value records shared by every layer: one tone, the edit-buffer pair, the current
// selection, the project's name and group lists, and the fixed sizes of a project.

#include <cstdint>
#include <string>
#include <vector>

namespace vimbal {

// A project's group table holds 8 groups of 40 entries, each entry an Inst and an Effect index of
// two bytes each: 8 * 40 * 4 = 1280 bytes, which is the distance from OFFSET_GROUP_TABLE (30784)
// to OFFSET_MGRP (32064).
inline constexpr int DspMemoryGrp = 8;
inline constexpr int DspMemoryNum = 40;
// 80 + 80 slots of 192 bytes give 160 * 192 = 30720 bytes, the size of a project's tone area.
inline constexpr int Dsp1PatchNum = 80;
inline constexpr int Dsp2PatchNum = 80;
// At most 84 values, so a full tone image is 24 + 2 * 84 = 192 bytes and exactly fills one slot.
inline constexpr int DspPatchTotalParamSize = 84;
inline constexpr int DspPatchSize = 192;  // bytes of one stored tone slot
inline constexpr int ToneHeaderSize = 24; // algo, 20-byte name, pNum
inline constexpr int ToneNameBytes = 20;

// checkToneFile accepts INIT_PROJECT_ID2 and INIT_PROJECT_ID; buildToneFile writes only
// INIT_PROJECT_ID2.
inline constexpr std::uint32_t INIT_PROJECT_ID = 0x20161213;
inline constexpr std::uint32_t INIT_PROJECT_ID2 = 0x20190117;
inline constexpr std::uint32_t INIT_PROJECT_IDR = 0x20170508;
inline constexpr std::uint32_t INIT_PROJECT_IDX = 0x201705FF;

inline constexpr int StatusOK = 0;
inline constexpr int StatusERR = -1;

inline constexpr int DirToHomeMode = 0;
inline constexpr int DirToEditMode = 1;

inline constexpr int InstProcessor = 0;
inline constexpr int EffectProcessor = 1;

// parseToneImage pads Inst tones (algo 0) that it upgrades to at least this many values.
inline constexpr int InstParamCount = 79;
inline constexpr int SCChangedCount = 3;
inline constexpr int MixChangedCount = 11;

// A tone can be stored only while pNum equals pVal.size() and lies in 0..84 and the name is at
// most 20 bytes. The name keeps the slot's raw bytes, including any after the first zero.
// Comparison includes the change flags.
struct ProjectToneData {
    std::int16_t algo = 0;
    std::string name;
    std::int16_t pNum = 0;
    std::vector<std::int16_t> pVal;
    std::vector<bool> isChanged;
    std::vector<bool> isSCChanged;
    std::vector<bool> isMixChanged;

    bool operator==(const ProjectToneData&) const = default;
};

struct ToneName {
    std::string instName;
    std::string effectName;
    bool operator==(const ToneName&) const = default;
};

struct CurrentToneInfo {
    std::int16_t mGrp = 0;
    std::int16_t mNum = 0;
    std::int16_t mMax = 0;
    std::int16_t instNum = 0;
    std::int16_t effectNum = 0;
    ToneName toneName;
    bool operator==(const CurrentToneInfo&) const = default;
};

struct CurrentToneData {
    ProjectToneData instToneData;
    ProjectToneData effectToneData;
    bool operator==(const CurrentToneData&) const = default;
};

struct ProjectToneNameList {
    std::vector<std::string> instNames;
    std::vector<std::string> effectNames;
    bool operator==(const ProjectToneNameList&) const = default;
};

// instNum and effectNum are parallel: entry i is the pair (instNum[i], effectNum[i]), and gMax
// counts the entries.
struct ProjectGrpList {
    std::int16_t gMax = 0;
    std::vector<std::int16_t> instNum;
    std::vector<std::int16_t> effectNum;
    bool operator==(const ProjectGrpList&) const = default;
};

struct ProjectToneDataList {
    static constexpr int DspPatchSize = vimbal::DspPatchSize;
    std::vector<ProjectToneData> instToneData;
    std::vector<ProjectToneData> effectToneData;
    bool operator==(const ProjectToneDataList&) const = default;
};

// Same fields as ProjectToneData without the change flags.
struct FactoryProjectToneData {
    std::int16_t algo = 0;
    std::string name;
    std::int16_t pNum = 0;
    std::vector<std::int16_t> pVal;
};

// Header of a compressed project stream.
struct LZSSInfo {
    std::uint32_t originalSize = 0;
    std::uint32_t pressSize = 0;
    std::uint32_t encodeCode = 0;
};
// Three 32-bit fields of LZSSInfo, 3 * 4 = 12 bytes.
inline constexpr int LZSSHeaderSize = 12;

// A tone with its flag arrays sized for pNum values, all false.
ProjectToneData makeTone(std::int16_t algo, std::string name, std::vector<std::int16_t> values);
ProjectToneData resetTone(const ProjectToneData& tone);
void clearChangeFlags(ProjectToneData& tone);

} // namespace vimbal
