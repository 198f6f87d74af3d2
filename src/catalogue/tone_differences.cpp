// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/tone_differences.h"

#include "catalogue/effect_tables.h"
#include "catalogue/inst_map.h"
#include "catalogue/value_text.h"

#include <algorithm>

namespace vimbal {

namespace {

// List items carry blank padding ("A4 ", "1/8"), some labels leading blanks ("  RATE").
std::string trimmed(std::string s) {
    // Only the blank character is removed, not tabs or other white space. Empty or all-blank input
    // gives an empty string, so "  RATE" becomes "RATE" and "   " becomes "".
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    // Once a non-blank exists, a last non-blank exists too, so the length last - first + 1 is at
    // least 1.
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// No bounds check here; every caller asks holds() for the same position first.
int valueOf(const ProjectToneData& tone, int position) {
    return tone.pVal[static_cast<std::size_t>(position)];
}

bool holds(const ProjectToneData& tone, int position) {
    return position >= 0 && position < static_cast<int>(tone.pVal.size());
}

// Mode 0 leaves the text as it is; any other mode is appended, as in "Major mode 2".
std::string withMode(std::string text, int mode) {
    return mode == 0 ? text : text + " mode " + std::to_string(mode);
}

// Every position below the end of the pan block counts as a tap row, except
// MultiTapFeedbackTimePosition.
bool isTapPosition(int position) {
    return position >= 0 && position < MultiTapPanBase + MultiTapCount &&
           position != MultiTapFeedbackTimePosition;
}

// The pan base is tested before the level base, so a position is counted from the highest base it
// reaches. A position below both bases is used as its own tap index.
int tapOf(int position) {
    if (position >= MultiTapPanBase)
        return position - MultiTapPanBase;
    if (position >= MultiTapLevelBase)
        return position - MultiTapLevelBase;
    return position;
}

} // namespace

// Only these positions get a section caption. Every other position takes its parameter name, and
// an empty name makes toneDifferences skip the row.
std::string instValueLabel(int position) {
    // The main window's section and row captions where they are not the short parameter name.
    switch (position) {
    case 1:
        return "Main Overtone";
    case 9:
        return "Main Scale";
    case 13:
        return "Sub Overtone";
    case 21:
        return "Sub Scale";
    case 29:
        return "Xtra Decay";
    case 38:
        return "Dry C EQ Freq";
    case 39:
        return "Dry C EQ Gain";
    case 40:
        return "Dry C EQ Q";
    case 41:
        return "Dry E EQ Freq";
    case 42:
        return "Dry E EQ Gain";
    case 43:
        return "Dry E EQ Q";
    case 44:
        return "Dry C LPF";
    case 45:
        return "Dry E HPF";
    case 46:
        return "Dry Mute Sens";
    case 47:
        return "Dry Mute Mask";
    case 48:
        return "Dry Mute Decay";
    case 49:
        return "Dry Bend Curve";
    case 77:
        return "Xtra Scale";
    default:
        return std::string(instParamName(position));
    }
}

// An empty label means the algorithm has no binding at this position, which toneDifferences uses
// to skip the row.
std::string effectValueLabel(int algo, int position) {
    const auto binding = effectBinding(algo, position);
    if (!binding)
        return {};
    std::string label = std::string(effectAlgorithmName(algo)) + " ";
    // Tap numbers are shown one-based: tapOf giving 2 yields "Tap 3 ".
    if (algo == EffectAlgoMultiTapDelay && isTapPosition(position))
        label += "Tap " + std::to_string(tapOf(position) + 1) + " ";
    return label + trimmed(effectLabel(algo, binding->slot));
}

// The cases are tried in this order: a tune in note form (negative value), then a packed scale,
// then the generic text, with a mode for packed mixes or a suffix for the rest.
std::string instShownText(const ProjectToneData& tone, int position) {
    if (!holds(tone, position))
        return {};
    const int v = valueOf(tone, position);
    // Code -6905 splits into note 69 and 5 cents and reads as the trimmed note name followed by
    // "+05"; 0 cents shows "+00".
    if (isTune(position) && v < 0)
        return trimmed(tuneNoteName(v)) + " " + centsText(noteParts(v).cents, true);
    if (isPackedScale(position)) {
        const ScaleWord w = unpackScale(v);
        // A scale index outside the name list still shows as its number.
        const std::string item = listItem(scaleNames(), w.index).value_or(std::to_string(w.index));
        return withMode(trimmed(item), w.mode);
    }
    const std::string text = instValueText(position, v);
    if (isPackedMix(position))
        return withMode(text, unpackMix(v).mode);
    // The mute suffix reads the sensitivity from the same tone, falling back to 0 when the tone
    // lacks that position.
    const int muteSens = holds(tone, InstMuteSensIdx) ? valueOf(tone, InstMuteSensIdx) : 0;
    return trimmed(text) + instValueSuffix(position, v, muteSens);
}

std::string effectShownText(const ProjectToneData& tone, int position) {
    if (!holds(tone, position))
        return {};
    const int v = valueOf(tone, position);
    const auto binding = effectBinding(tone.algo, position);
    // A negative time value is a note code, shown as its trimmed note value and tempo: -120 reads
    // "4 120 bpm".
    if (binding && binding->kind == EffectValueKind::Time && v < 0)
        return trimmed(noteText(v)) + " " + std::to_string(tempo(v)) + " bpm";
    return trimmed(effectValueText(tone.algo, position, v));
}

// Only the edited tone's positions are walked, so values that exist only in a longer stored tone
// produce no row. Names are compared trimmed, so padding alone is no difference.
std::vector<ToneDifference> toneDifferences(int dsp, const ProjectToneData& stored,
                                            const ProjectToneData& edited) {
    const bool inst = dsp == InstProcessor;
    std::vector<ToneDifference> rows;
    if (trimmed(stored.name) != trimmed(edited.name))
        rows.push_back(
            {-1, inst ? "Inst Name" : "Effect Name", trimmed(stored.name), trimmed(edited.name)});
    // Only Effect tones are compared by algorithm.
    const bool otherAlgorithm = !inst && stored.algo != edited.algo;
    if (otherAlgorithm)
        rows.push_back({-1, "Effect Algorithm", std::string(effectAlgorithmName(stored.algo)),
                        std::string(effectAlgorithmName(edited.algo))});
    for (int p = 0; p < static_cast<int>(edited.pVal.size()); ++p) {
        const std::string label = inst ? instValueLabel(p) : effectValueLabel(edited.algo, p);
        // Positions without a label are left out.
        if (label.empty())
            continue;
        const std::string now = inst ? instShownText(edited, p) : effectShownText(edited, p);
        if (otherAlgorithm) {
            // With another algorithm, the stored values follow a different layout. Every labelled
            // value is therefore listed with "-", and no raw comparison is made.
            rows.push_back({p, label, "-", now});
            continue;
        }
        // Equal raw values are skipped; a position missing from the stored tone always counts as
        // changed.
        if (holds(stored, p) && valueOf(stored, p) == valueOf(edited, p))
            continue;
        const std::string before = inst ? instShownText(stored, p) : effectShownText(stored, p);
        // A stored text that comes out empty is shown as "-".
        rows.push_back({p, label, before.empty() ? "-" : before, now});
    }
    return rows;
}

} // namespace vimbal
