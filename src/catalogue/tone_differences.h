// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A value of a tone as the user reads it on the main window (the row's label and the value's
// text), and the list of values in which an edited tone differs from the stored one. The edit
// history names its steps with these texts and the Changes view lists the differences.

#include "model/records.h"

#include <string>
#include <vector>

namespace vimbal {

// The section and row caption: "Main Decay", "Dry C EQ Freq", "Xtra Jx FR"; empty for an
// unknown position.
std::string instValueLabel(int position);
// The algorithm's name and the row's label: "Delay Time L", "M.Tap Delay Tap 3 Time".
std::string effectValueLabel(int algo, int position);

// The value of `position` in `tone` as the window shows it: "5.0", "ON(50)", "A4 +05" for a
// tune in note form, "Major mode 2" for a scale with a mode, "1/8 120 bpm" for a time in note
// form. Empty for a position the tone does not hold.
std::string instShownText(const ProjectToneData& tone, int position);
std::string effectShownText(const ProjectToneData& tone, int position);

struct ToneDifference {
    int position = -1; // -1 for the rows that are no value: the algorithm and the name
    std::string label;
    std::string stored;
    std::string edited;
    bool operator==(const ToneDifference&) const = default;
};

// Every shown difference between the stored and the edited tone of one processor (0 Inst,
// 1 Effect), in position order; the name first when it differs. Two Effect tones of different
// algorithms differ in the algorithm and in every value of the edited one, whose stored text
// is then "-".
std::vector<ToneDifference> toneDifferences(int dsp, const ProjectToneData& stored,
                                            const ProjectToneData& edited);

} // namespace vimbal
