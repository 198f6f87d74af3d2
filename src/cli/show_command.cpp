// SPDX-License-Identifier: GPL-3.0-or-later
// show: a tone or project file, checked as the editor checks it, printed for a person or, for
// tone files, as tab-separated lines for scripts.

#include "catalogue/effect_tables.h"
#include "catalogue/inst_map.h"
#include "catalogue/value_text.h"
#include "cli_commands.h"
#include "model/project_file.h"
#include "model/tone_file.h"
#include "model/tone_image.h"
#include "user_files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

namespace vimbal::cli {

namespace {

// Lowercases the extension so ".PRM" matches ".prm". A name without an extension gives "", which
// runShow reports as an unknown file type.
std::string lowerExtension(const std::string& file) {
    std::string ext = std::filesystem::path(file).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) {
        text.append(width - text.size(), ' ');
    }
    return text;
}

// Width 4, right-aligned, then two spaces: 7 becomes "   7  ".
std::string positionColumn(int position) {
    char text[16];
    std::snprintf(text, sizeof text, "%4d  ", position);
    return text;
}

// Positions past the end of pVal read as 0, so the mute-sensitivity lookup below works even when
// that position is missing.
int valueAt(const ProjectToneData& tone, int position) {
    return position < static_cast<int>(tone.pVal.size()) ? tone.pVal[position] : 0;
}

// The suffix depends on this position's value and on the value at InstMuteSensIdx.
std::string instText(const ProjectToneData& tone, int position) {
    const int value = valueAt(tone, position);
    return instValueText(position, value) +
           instValueSuffix(position, value, valueAt(tone, InstMuteSensIdx));
}

// With no binding for this position, the label and the unit are empty, so TSV lines keep all seven
// fields with empty text.
std::string effectSlotLabel(int algo, int position) {
    const auto binding = effectBinding(algo, position);
    return binding ? effectLabel(algo, binding->slot) : std::string{};
}

std::string effectSlotUnit(int algo, int position) {
    const auto binding = effectBinding(algo, position);
    return binding ? effectUnit(algo, binding->slot).value_or("") : std::string{};
}

// The multi-tap delay shows its ten taps through the same three rows; name the tap.
std::string tapNote(int algo, int position) {
    // Returns no note for other algorithms, for the feedback-time position and for positions past
    // the last pan.
    if (algo != EffectAlgoMultiTapDelay || position == MultiTapFeedbackTimePosition ||
        position > MultiTapPanBase + MultiTapCount - 1) {
        return {};
    }
    // Before feedback time, the tap is the position itself; after it, the offset from the level
    // base; from the pan base on, the offset from the pan base. The note is printed 1-based.
    const int tap = position < MultiTapFeedbackTimePosition ? position
                    : position < MultiTapPanBase            ? position - MultiTapLevelBase
                                                            : position - MultiTapPanBase;
    return " (tap " + std::to_string(tap + 1) + ")";
}

// Inst lines have four fields (I, position, value, text) and Effect lines seven (E, algorithm,
// position, value, label, text, unit), so scripts tell them apart by the first field.
void printToneTsv(std::ostream& out, const CurrentToneData& tones) {
    const auto& inst = tones.instToneData;
    for (int p = 0; p < static_cast<int>(inst.pVal.size()); ++p) {
        out << "I\t" << p << '\t' << inst.pVal[p] << '\t' << instText(inst, p) << '\n';
    }
    const auto& effect = tones.effectToneData;
    for (int p = 0; p < static_cast<int>(effect.pVal.size()); ++p) {
        out << "E\t" << effect.algo << '\t' << p << '\t' << effect.pVal[p] << '\t'
            << effectSlotLabel(effect.algo, p) << '\t'
            << effectValueText(effect.algo, p, effect.pVal[p]) << '\t'
            << effectSlotUnit(effect.algo, p) << '\n';
    }
}

// Labels are padded to 20 but never cut, so a longer label pushes its value to the right. A unit
// is appended after a space only when there is one.
void printTone(std::ostream& out, const CurrentToneData& tones) {
    const auto& inst = tones.instToneData;
    out << "Inst tone: " << displayName(inst.name) << "\n";
    for (int p = 0; p < static_cast<int>(inst.pVal.size()); ++p) {
        out << positionColumn(p) << padded(std::string(instParamName(p)), 20) << instText(inst, p)
            << "\n";
    }
    const auto& effect = tones.effectToneData;
    out << "\nEffect tone: " << displayName(effect.name) << " (algorithm " << effect.algo << " "
        << effectAlgorithmName(effect.algo) << ")\n";
    for (int p = 0; p < static_cast<int>(effect.pVal.size()); ++p) {
        std::string text = effectValueText(effect.algo, p, effect.pVal[p]);
        const std::string unit = effectSlotUnit(effect.algo, p);
        if (!unit.empty()) {
            text += " " + unit;
        }
        out << positionColumn(p)
            << padded(effectSlotLabel(effect.algo, p) + tapNote(effect.algo, p), 20) << text
            << "\n";
    }
}

// The letter and number come first. An index outside the list, as a group entry may hold, gives
// "(no such tone)" instead of indexing out of range.
std::string toneLabel(const std::vector<ProjectToneData>& tones, char letter, int index) {
    std::string label = letter + toneNumberText(index);
    if (index >= 0 && index < static_cast<int>(tones.size())) {
        label += " " + displayName(tones[static_cast<std::size_t>(index)].name);
    } else {
        label += " (no such tone)";
    }
    return label;
}

// The identifier is printed as eight uppercase hex digits. The loops use the fixed slot counts,
// not the list sizes, so a short list shows "(no such tone)" lines.
void printProject(std::ostream& out, const std::string& file, std::span<const std::uint8_t> image,
                  const ProjectToneDataList& list) {
    char id[16];
    std::snprintf(id, sizeof id, "0x%08X", projectIdentifier(image));
    out << "Project file: " << file << " (identifier " << id << ")\n\nInst tones:\n";
    for (int k = 0; k < Dsp1PatchNum; ++k) {
        out << "  " << toneLabel(list.instToneData, 'I', k) << "\n";
    }
    out << "\nEffect tones:\n";
    for (int k = 0; k < Dsp2PatchNum; ++k) {
        out << "  " << toneLabel(list.effectToneData, 'E', k) << "\n";
    }
    out << "\nGroups:\n";
    for (int g = 0; g < DspMemoryGrp; ++g) {
        const auto group = groupList(image, g);
        // Says "entry" only when gMax is 1.
        out << "  " << groupName(g) << "  " << group.gMax
            << (group.gMax == 1 ? " entry\n" : " entries\n");
        for (std::size_t e = 0; e < group.instNum.size(); ++e) {
            out << "    " << toneNumberText(static_cast<int>(e)) << "  "
                << padded(toneLabel(list.instToneData, 'I', group.instNum[e]), 22) << "  "
                << toneLabel(list.effectToneData, 'E', group.effectNum[e]) << "\n";
        }
    }
    // The current group is shown by name when groupName gives one, and otherwise as its raw
    // number.
    const int mGrp = projectMGrp(image);
    const std::string grp = groupName(mGrp);
    out << "\nCurrent: group " << (grp.empty() ? std::to_string(mGrp) : grp) << ", entry "
        << toneNumberText(projectMNum(image)) << "\n";
}

} // namespace

// The file type is chosen by extension alone. --tsv is rejected for .prj only after the extension
// check, so an unknown extension is reported first.
int runShow(const CliOutput& io, const std::string& file, bool tsv) {
    const std::string ext = lowerExtension(file);
    if (ext == ".prm") {
        std::string failure;
        const auto tone = readToneFile(io, file, failure);
        if (!tone.accepted()) {
            return io.fail(failure);
        }
        if (tsv) {
            printToneTsv(io.out, tone.tones);
        } else {
            printTone(io.out, tone.tones);
        }
        return ExitOK;
    }
    if (ext != ".prj") {
        io.err << "vimbal: " << file << ": unknown file type, expected .prm or .prj\n";
        return ExitUsage;
    }
    if (tsv) {
        io.err << "vimbal: --tsv is for tone files (.prm)\n";
        return ExitUsage;
    }
    std::string failure;
    const auto project = readProjectFile(io, file, failure);
    if (!project.accepted()) {
        return io.fail(failure);
    }
    const std::span<const std::uint8_t> image(project.image);
    // The tone area is the ToneAreaSize bytes starting at OFFSET_TONEDATA_HEAD. An empty result
    // means some slot is not a valid tone, and then nothing is printed.
    const auto list = toneAreaToList(image.subspan(OFFSET_TONEDATA_HEAD, ToneAreaSize));
    if (!list) {
        return io.fail(file + ": a tone slot does not hold a valid tone");
    }
    printProject(io.out, file, image, *list);
    return ExitOK;
}

} // namespace vimbal::cli
