#pragma once
// The instrument's ASCII commands. Each writes its text with CR LF, pauses, reads the reply and
// logs through the link's console. Commands work on the records the caller passes in.

#include "model/records.h"
#include "serial/command_exchange.h"

#include <string>
#include <string_view>
#include <vector>

namespace vimbal {

// Status commands; true when the instrument answered "0".
bool ExtSelectGroup(SerialLink& link, int group, int entry, bool flag);
bool ExtWriteGroup(SerialLink& link, int group, int entry, int count, bool flag);
bool ExtChangeEditBuffName(SerialLink& link, int processor, bool flag, std::string_view name);
bool ExtWriteEditBuffToProject(SerialLink& link, int processor, int slot, bool flag);
bool SetExtModeSw(SerialLink& link, int mode);

// StatusOK or StatusERR.
int ExtChangeToneNum(SerialLink& link, int processor, int toneIndex, bool flag);
int ExtChangeEditBuffParam(SerialLink& link, int processor, int valueIndex, int value, bool flag);

// The version text as received (CR LF included); empty when the instrument did not answer.
std::string GetVersion(SerialLink& link);
// The mode number (0 home, 1 edit, 9 ...); -1 when there is no reply or it is not a number.
int GetMode(SerialLink& link);

// Fill the meter arrays; the array is kept when there is no reply. False when nothing came.
bool GetPeakLevel(SerialLink& link, std::vector<int>& peakLevel);
bool GetGetPressure(SerialLink& link, std::vector<int>& pressure);

// The peak query ("vMG8") written on its own, for an instrument that is not waited for: its
// reply is picked up when it comes (readWhatHasArrived).
void sendPeakLevelQuery(SerialLink& link);

// Fill the selection and the names of currentToneInfo; kept when the reply does not fit.
void GetCurrentGroupToneNum(SerialLink& link, CurrentToneInfo& currentToneInfo);
void GetCurrentToneName(SerialLink& link, CurrentToneInfo& currentToneInfo);

// Command texts, CR LF included.
std::string selectGroupCommand(int group, int entry, bool flag);
std::string changeEditBuffParamCommand(int processor, int valueIndex, int value);
// The console line of a parameter change: the command as the caller asked for it, with the
// flag the wire text leaves out, CR LF included.
std::string changeEditBuffParamLogText(int processor, int valueIndex, int value, bool flag);

} // namespace vimbal
