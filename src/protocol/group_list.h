// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One group of the project as the instrument reports it, and the one rule for when that report
// can be used. The group editor and the command line both read groups through here, so that
// they agree on which groups were read.

#include "model/records.h"
#include "protocol/reply.h"
#include "serial/serial_link.h"

#include <array>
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

// The list of a group as the instrument reported it (GetProjectGroupList). A read that failed,
// a count above DspMemoryNum or above its entry lines, or an entry naming a tone outside the
// project (shown as 00 or above 80) is unreadable. A negative count is an empty group.
GroupList groupListFromReply(const Reply<ProjectGrpList>& reply);

// Reads group `group` (0 to 7) from the instrument and applies the rule above: a reply that
// fails it is Refused. The value is the group, unreadable when the read failed.
Reply<GroupList> readGroupList(SerialLink& link, int group);

} // namespace vimbal
