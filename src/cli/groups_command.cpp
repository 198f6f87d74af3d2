// SPDX-License-Identifier: GPL-3.0-or-later
// groups: the eight groups of the instrument's project, one line per entry with the numbers
// and names of its tone pair.

#include "catalogue/value_text.h"
#include "cli_commands.h"
#include "instrument_session.h"
#include "protocol/group_list.h"
#include "protocol/project_transfer.h"

#include <algorithm>
#include <array>
#include <vector>

namespace vimbal::cli {

namespace {

struct GroupRow {
    std::string entry; // "A-01", "C'-12"
    std::string inst, effect;
    std::string instName, effectName;
};

// The instrument's name of a tone: the list entry without its "I01:" prefix.
std::string nameOf(const std::vector<std::string>& names, int tone) {
    if (tone < 0 || tone >= static_cast<int>(names.size())) {
        return {};
    }
    return toneNameOfEntry(names[static_cast<std::size_t>(tone)]);
}

// Characters as a terminal shows them, not bytes: continuation bytes of UTF-8 do not count.
std::size_t shownWidth(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string padded(const std::string& text, std::size_t width) {
    const std::size_t shown = shownWidth(text);
    return shown < width ? text + std::string(width - shown, ' ') : text;
}

void printTable(std::ostream& out, const std::vector<GroupRow>& rows) {
    std::size_t nameWidth = shownWidth("Inst name");
    for (const GroupRow& r : rows) {
        nameWidth = std::max(nameWidth, shownWidth(r.instName));
    }
    out << "Entry  Inst  Effect  " << padded("Inst name", nameWidth) << "  Effect name\n";
    for (const GroupRow& r : rows) {
        out << padded(r.entry, 5) << "  " << padded(r.inst, 4) << "  " << padded(r.effect, 6)
            << "  " << padded(r.instName, nameWidth) << "  " << r.effectName << "\n";
    }
}

} // namespace

int runGroups(const CliOutput& io, const CliContext& context, const std::string& port, bool tsv) {
    GroupLists groups{};
    ProjectToneNameList names;
    std::string namesMissing;
    {
        InstrumentSession session(io, context);
        std::string failure;
        if (!session.connect(port, failure)) {
            return io.fail(failure);
        }
        for (int g = 0; g < DspMemoryGrp; ++g) {
            if (context.interrupted && context.interrupted->load()) {
                return io.fail("interrupted");
            }
            // The group editor's rule: what it shows as "not read" is no group here either.
            groups[static_cast<std::size_t>(g)] = readGroupList(session.link(), g).value;
            if (!groups[static_cast<std::size_t>(g)].readable) {
                return io.fail(session.stepFailure("could not read group " + groupTitle(g) +
                                                   " from the instrument"));
            }
        }
        const Reply<ProjectToneNameList> read = GetProjectToneName(session.link());
        names = read.value;
        const bool inst = names.instNames.size() == static_cast<std::size_t>(Dsp1PatchNum);
        const bool effect = names.effectNames.size() == static_cast<std::size_t>(Dsp2PatchNum);
        if (!read.ok()) {
            const std::string which = !inst && !effect ? "tone names"
                                      : !inst          ? "Inst tone names"
                                                       : "Effect tone names";
            namesMissing =
                session.stepFailure("could not read the " + which + " from the instrument") +
                "; they are left empty";
        }
    }
    // The groups are what was asked for: print them, and say which names are missing.
    if (!namesMissing.empty()) {
        io.err << "vimbal: " << namesMissing << "\n";
    }
    std::vector<GroupRow> rows;
    for (int g = 0; g < DspMemoryGrp; ++g) {
        const GroupList& group = groups[static_cast<std::size_t>(g)];
        for (std::size_t e = 0; e < group.entries.size(); ++e) {
            const int inst = group.entries[e].inst;
            const int effect = group.entries[e].effect;
            rows.push_back({groupEntryLabel(g, static_cast<int>(e)), toneNumberText(inst),
                            toneNumberText(effect), nameOf(names.instNames, inst),
                            nameOf(names.effectNames, effect)});
        }
    }
    if (!tsv) {
        printTable(io.out, rows);
        return ExitOK;
    }
    for (const GroupRow& r : rows) {
        io.out << r.entry << '\t' << r.inst << '\t' << r.effect << '\t' << r.instName << '\t'
               << r.effectName << '\n';
    }
    return ExitOK;
}

} // namespace vimbal::cli
