// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rules for inserting, deleting and moving entries of the group editor's eight lists
// (the lists themselves: protocol/group_list.h).

#include "model/records.h"
#include "protocol/group_list.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace vimbal {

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
