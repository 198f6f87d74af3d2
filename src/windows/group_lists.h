#pragma once
// The eight group lists of the group editor as plain data: the tone pair of every entry,
// whether the group could be read from the instrument, and the rules for inserting, deleting
// and moving entries.

#include "model/records.h"

#include <array>
#include <string>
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
    // False when the instrument's reply for this group was missing or did not fit: the group
    // then shows nothing and is never written.
    bool readable = true;
    bool operator==(const GroupList&) const = default;
};

using GroupLists = std::array<GroupList, DspMemoryGrp>;

// Why a change of the lists was refused.
enum class GroupEdit {
    Done,
    NoSelection, // no group clicked, or no row selected in it
    LastEntry,   // the group's last entry stays
    Full,        // the group already holds DspMemoryNum entries
    Unreadable,  // the group could not be read
    OntoRow,     // a drop onto a row instead of between rows
    BadRow,      // a row outside the list
};

// The list of a group as the instrument reported it. `answered` is false when it did not
// answer; a reply whose count disagrees with its entry lines, or that names a tone outside the
// project, is unreadable too. A negative count is an empty group.
GroupList groupListFromReply(bool answered, const ProjectGrpList& reply);

// "05" when both numbers agree, "05/12" when the Effect tone differs.
std::string groupEntryText(const GroupEntry& entry);

// Inserts `entry` directly after `row`.
GroupEdit insertEntry(GroupList& list, int row, GroupEntry entry);
// Removes `row`, never the last entry.
GroupEdit removeEntry(GroupList& list, int row);
// Moves entry `row` of group `from` to the gap before row `gap` of group `to` (gap = size: the
// end), counted in the list as it is before the move.
GroupEdit moveEntry(GroupLists& lists, int from, int row, int to, int gap);

// "Grp[A]: 01,02,03," with every entry followed by a comma.
std::string groupDumpLine(const std::string& name, const GroupList& list);

} // namespace vimbal
