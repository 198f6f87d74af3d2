// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/group_list.h"

#include "protocol/project_transfer.h"

#include <cstddef>

namespace vimbal {

namespace {

// Tone indexes run from 0 to Dsp1PatchNum - 1, and this bound is used for Effect entries as well.
bool isToneIndex(int tone) {
    return tone >= 0 && tone < Dsp1PatchNum;
}

} // namespace

GroupList groupListFromReply(const Reply<ProjectGrpList>& read) {
    GroupList list;
    const ProjectGrpList& reply = read.value;
    const int count = reply.gMax;
    // The count is tested against the limit and against the entry lines, and the two entry vectors
    // must be the same length so index i is in range in both. A negative count passes these tests
    // and gives an empty list, because the loop never runs.
    if (!read.ok() || count > DspMemoryNum ||
        count > static_cast<int>(reply.instNum.size()) ||
        reply.instNum.size() != reply.effectNum.size()) {
        list.readable = false;
        return list;
    }
    for (int i = 0; i < count; ++i) {
        const GroupEntry entry{reply.instNum[static_cast<std::size_t>(i)],
                               reply.effectNum[static_cast<std::size_t>(i)]};
        // One bad entry discards the whole group, including the entries already taken, so a partly
        // read group is never returned.
        if (!isToneIndex(entry.inst) || !isToneIndex(entry.effect))
            return GroupList{{}, false};
        list.entries.push_back(entry);
    }
    return list;
}

Reply<GroupList> readGroupList(SerialLink& link, int group) {
    const Reply<ProjectGrpList> read = GetProjectGroupList(link, group);
    GroupList list = groupListFromReply(read);
    // A failed read keeps its own status; a read that succeeded but fails the rule is Refused.
    const ReplyStatus status =
        !read.ok() ? read.status : list.readable ? ReplyStatus::Ok : ReplyStatus::Refused;
    return {status, std::move(list)};
}

} // namespace vimbal
