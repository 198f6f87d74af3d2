#include "protocol/group_list.h"

#include "protocol/project_transfer.h"

#include <cstddef>

namespace vimbal {

namespace {

bool isToneIndex(int tone) {
    return tone >= 0 && tone < Dsp1PatchNum;
}

} // namespace

GroupList groupListFromReply(bool answered, const ProjectGrpList& reply) {
    GroupList list;
    const int count = reply.gMax;
    if (!answered || count == NoGroupCount || count > DspMemoryNum ||
        count > static_cast<int>(reply.instNum.size()) ||
        reply.instNum.size() != reply.effectNum.size()) {
        list.readable = false;
        return list;
    }
    for (int i = 0; i < count; ++i) {
        const GroupEntry entry{reply.instNum[static_cast<std::size_t>(i)],
                               reply.effectNum[static_cast<std::size_t>(i)]};
        if (!isToneIndex(entry.inst) || !isToneIndex(entry.effect))
            return GroupList{{}, false};
        list.entries.push_back(entry);
    }
    return list;
}

GroupList readGroupList(SerialLink& link, int group, ProjectGrpList* reply) {
    ProjectGrpList read;
    // A reply without its count line leaves this in place: it must not pass for a count.
    read.gMax = NoGroupCount;
    const bool answered = GetProjectGroupList(link, group, read);
    GroupList list = groupListFromReply(answered, read);
    if (reply && list.readable)
        *reply = read;
    return list;
}

} // namespace vimbal
