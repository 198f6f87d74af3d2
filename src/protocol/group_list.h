#pragma once
// One group of the project as the instrument reports it, and the one rule for when that report
// can be used. The group editor and the command line both read groups through here, so that
// they agree on which groups were read.

#include "model/records.h"
#include "serial/serial_link.h"

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

namespace vimbal {

// One group entry: the Inst and the Effect tone it plays, zero-based.
struct GroupEntry {
    int inst = 0;
    int effect = 0;
    bool operator==(const GroupEntry&) const = default;
};

struct GroupList {
    std::vector<GroupEntry> entries;
    // False when the instrument's reply for this group was missing, refused or did not fit:
    // the group then holds nothing and must never be written.
    bool readable = true;
    bool operator==(const GroupList&) const = default;
};

using GroupLists = std::array<GroupList, DspMemoryGrp>;

// Put into a group record before reading it: still there afterwards, no count line came.
inline constexpr std::int16_t NoGroupCount = std::numeric_limits<std::int16_t>::min();

// The list of a group as the instrument reported it. `answered` is false when it did not
// answer. A reply without its count line, with a count above DspMemoryNum or above its entry
// lines, or naming a tone outside the project (shown as 00 or above 80) is unreadable. A
// negative count is an empty group.
GroupList groupListFromReply(bool answered, const ProjectGrpList& reply);

// Reads group `group` (0 to 7) from the instrument and applies the rule above. `reply`, when
// given, receives the reply as parsed when the group is readable.
GroupList readGroupList(SerialLink& link, int group, ProjectGrpList* reply = nullptr);

} // namespace vimbal
