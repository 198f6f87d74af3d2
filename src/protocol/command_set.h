// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The instrument's ASCII commands. Each writes its text with CR LF, pauses, reads the reply and
// logs through the link's console. Commands work on the records the caller passes in.

#include "model/records.h"
#include "protocol/reply.h"
#include "serial/command_exchange.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vimbal {

// Status commands: Ok when the instrument answered "0".
Reply<> ExtSelectGroup(SerialLink& link, int group, int entry, bool flag);
Reply<> ExtWriteGroup(SerialLink& link, int group, int entry, int count, bool flag);
Reply<> ExtChangeEditBuffName(SerialLink& link, int processor, bool flag, std::string_view name);
Reply<> ExtWriteEditBuffToProject(SerialLink& link, int processor, int slot, bool flag);
Reply<> SetExtModeSw(SerialLink& link, int mode);
Reply<> ExtChangeToneNum(SerialLink& link, int processor, int toneIndex, bool flag);
Reply<> ExtChangeEditBuffParam(SerialLink& link, int processor, int valueIndex, int value,
                               bool flag);

// The version text as received (CR LF included).
Reply<std::string> GetVersion(SerialLink& link);
// The mode number (0 home, 1 edit, 9 ...); Refused when the reply is not a number.
Reply<int> GetMode(SerialLink& link);

// The meter values, up to the first part of the reply that is not a number.
Reply<std::vector<int>> GetPeakLevel(SerialLink& link);
Reply<std::vector<int>> GetGetPressure(SerialLink& link);

// The peak query ("vMG8") written on its own, for an instrument that is not waited for: its
// reply is picked up when it comes (readWhatHasArrived).
void sendPeakLevelQuery(SerialLink& link);

// The instrument's current selection; Refused when the reply does not fit.
struct CurrentGroupToneNum {
    std::int16_t mGrp = 0;
    std::int16_t mNum = 0;
    std::int16_t mMax = 0;
    std::int16_t instNum = 0;
    std::int16_t effectNum = 0;
};
Reply<CurrentGroupToneNum> GetCurrentGroupToneNum(SerialLink& link);
// Puts a selection read into the record's five selection fields.
void setCurrentGroupToneNum(CurrentToneInfo& info, const CurrentGroupToneNum& read);
// The names of the tones in the two edit buffers; Refused unless both lines came.
Reply<ToneName> GetCurrentToneName(SerialLink& link);

// Command texts, CR LF included.
std::string selectGroupCommand(int group, int entry, bool flag);
std::string changeEditBuffParamCommand(int processor, int valueIndex, int value);
// The console line of a parameter change: the command as the caller asked for it, with the
// flag the wire text leaves out, CR LF included.
std::string changeEditBuffParamLogText(int processor, int valueIndex, int value, bool flag);

} // namespace vimbal
