// SPDX-License-Identifier: GPL-3.0-or-later
#include "records.h"

namespace vimbal {

// The tone's pNum is taken from the number of values given, so pNum and pVal always agree, which
// storedToneSlot requires before the tone can be written.
ProjectToneData makeTone(std::int16_t algo, std::string name, std::vector<std::int16_t> values) {
    ProjectToneData tone;
    tone.algo = algo;
    tone.name = std::move(name);
    tone.pNum = static_cast<std::int16_t>(values.size());
    tone.pVal = std::move(values);
    clearChangeFlags(tone);
    return tone;
}

// The argument is ignored: the result is always a default tone with algo 0, no name, no values and
// empty flag arrays.
ProjectToneData resetTone(const ProjectToneData&) { return ProjectToneData{}; }

void clearChangeFlags(ProjectToneData& tone) {
    // One change flag per value; the SC and Mix flag arrays have fixed lengths whatever the tone
    // holds.
    tone.isChanged.assign(tone.pVal.size(), false);
    tone.isSCChanged.assign(SCChangedCount, false);
    tone.isMixChanged.assign(MixChangedCount, false);
}

} // namespace vimbal
