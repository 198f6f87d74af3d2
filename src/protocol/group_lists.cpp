// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/group_lists.h"

#include "catalogue/value_text.h"

#include <cstddef>

namespace vimbal {

namespace {

// The row must lie within the current entries, so -1 or a row past the end fails.
bool hasRow(const GroupList& list, int row) {
    return row >= 0 && row < static_cast<int>(list.entries.size());
}

} // namespace

std::string groupEntryText(const GroupEntry& entry) {
    // Example: inst 4 and effect 11 give toneNumberText(4) + "/" + toneNumberText(11); equal
    // numbers show only one.
    std::string text = toneNumberText(entry.inst);
    if (entry.effect != entry.inst)
        text += "/" + toneNumberText(entry.effect);
    return text;
}

GroupEdit insertEntry(GroupList& list, int row, GroupEntry entry) {
    // The checks run in order (readable, row, room), and the first one that fails is returned with
    // the list unchanged.
    if (!list.readable)
        return GroupEdit::Unreadable;
    if (!hasRow(list, row))
        return GroupEdit::NoSelection;
    if (static_cast<int>(list.entries.size()) >= DspMemoryNum)
        return GroupEdit::Full;
    // The entry goes after row: with three entries and row 2, it becomes the fourth entry.
    list.entries.insert(list.entries.begin() + row + 1, entry);
    return GroupEdit::Done;
}

GroupEdit removeEntry(GroupList& list, int row) {
    if (!list.readable)
        return GroupEdit::Unreadable;
    if (!hasRow(list, row))
        return GroupEdit::NoSelection;
    // A group with a single entry keeps it.
    if (list.entries.size() < 2)
        return GroupEdit::LastEntry;
    list.entries.erase(list.entries.begin() + row);
    return GroupEdit::Done;
}

// Checks the group numbers, readability, row and gap, the last entry, then room. Room is only
// checked across groups, because a move within one group keeps its size.
GroupEdit moveEntry(GroupLists& lists, int from, int row, int to, int gap) {
    if (from < 0 || from >= DspMemoryGrp || to < 0 || to >= DspMemoryGrp)
        return GroupEdit::BadRow;
    GroupList& source = lists[static_cast<std::size_t>(from)];
    GroupList& target = lists[static_cast<std::size_t>(to)];
    if (!source.readable || !target.readable)
        return GroupEdit::Unreadable;
    if (!hasRow(source, row) || gap < 0 || gap > static_cast<int>(target.entries.size()))
        return GroupEdit::BadRow;
    if (source.entries.size() < 2)
        return GroupEdit::LastEntry;
    if (from != to && static_cast<int>(target.entries.size()) >= DspMemoryNum)
        return GroupEdit::Full;
    const GroupEntry moved = source.entries[static_cast<std::size_t>(row)];
    source.entries.erase(source.entries.begin() + row);
    // Within one group the gap was counted with the moved entry still in place.
    const int at = from == to && row < gap ? gap - 1 : gap;
    target.entries.insert(target.entries.begin() + at, moved);
    return GroupEdit::Done;
}

std::string groupDumpLine(const std::string& name, const GroupList& list) {
    // Entries appear in list order, each followed by a comma; an empty list gives only "Grp[A]: ".
    std::string line = "Grp[" + name + "]: ";
    for (const GroupEntry& entry : list.entries)
        line += groupEntryText(entry) + ",";
    return line;
}

} // namespace vimbal
