#include "command_set.h"

#include "model/tone_image.h"
#include "reply_parsers.h"

namespace vimbal {

namespace {

std::string num(int v) {
    return std::to_string(v);
}
char digit(bool flag) {
    return flag ? '1' : '0';
}

// Write, pause, read once; for the queries that are not status exchanges.
std::string query(SerialLink& link, std::string_view command) {
    writeCommandText(link, command);
    link.timing().sleepPause();
    return readReplyOnce(link);
}

} // namespace

std::string selectGroupCommand(int group, int entry, bool flag) {
    return "vME0:" + num(group) + "," + num(entry) + "," + digit(flag) + "\r\n";
}

std::string changeEditBuffParamCommand(int processor, int valueIndex, int value) {
    return "vME3:" + num(processor) + ", " + num(valueIndex) + "," + num(value) + ",1\r\n";
}

std::string changeEditBuffParamLogText(int processor, int valueIndex, int value, bool flag) {
    return "vME3:" + num(processor) + "," + num(valueIndex) + "," + num(value) + "," + digit(flag) +
           "\r\n";
}

bool ExtSelectGroup(SerialLink& link, int group, int entry, bool flag) {
    return statusExchange(link, selectGroupCommand(group, entry, flag),
                          {"[ERR] ExtSelectGroup", "[ERR: ExtSelectGroup status: "});
}

bool ExtWriteGroup(SerialLink& link, int group, int entry, int count, bool flag) {
    const std::string command =
        "vME1:" + num(group) + "," + num(entry) + "," + num(count) + "," + digit(flag) + "\r\n";
    return statusExchange(link, command, {"[ERR] ExtWriteGroup", "[ERR: ExtWriteGroup status: "});
}

int ExtChangeToneNum(SerialLink& link, int processor, int toneIndex, bool flag) {
    const std::string command =
        "vME2:" + num(processor) + "," + num(toneIndex) + "," + digit(flag) + "\r\n";
    const bool ok = statusExchange(link, command,
                                   {"[ERR] ExtChangToenNum", "[ERR: ExtChangeToneNum: status: "});
    return ok ? StatusOK : StatusERR;
}

int ExtChangeEditBuffParam(SerialLink& link, int processor, int valueIndex, int value, bool flag) {
    link.log(changeEditBuffParamLogText(processor, valueIndex, value, flag));
    const bool ok =
        statusExchange(link, changeEditBuffParamCommand(processor, valueIndex, value),
                       {"[ERR] ExtChangeEditBuffParam", "[ERR: ExtChangeEditBuffParam: status: "});
    return ok ? StatusOK : StatusERR;
}

bool ExtChangeEditBuffName(SerialLink& link, int processor, bool flag, std::string_view name) {
    // A name read from a slot carries the zero bytes (and blanks) that pad it to 20 bytes, and
    // may keep an old tail after its first zero byte; the instrument is told the name alone, as
    // the window shows it, whoever asks.
    name = name.substr(0, name.find('\0'));
    const auto end = name.find_last_not_of(' ');
    name = end == std::string_view::npos ? std::string_view{} : name.substr(0, end + 1);
    // A line break inside the name would end the command early and send the rest as a second,
    // unintended command; other control characters are no name either.
    if (!isSendableToneName(std::string(name))) {
        link.log("[ERR] ExtChangeEditBuffName: the name contains a control character");
        return false;
    }
    const std::string command =
        "vME4:" + num(processor) + "," + digit(flag) + "," + std::string(name) + "\r\n";
    return statusExchange(link, command,
                          {"[ERR] ExtChangeEditBuffName", "[ERR: ExtChangeEditBuffName: status: "},
                          PauseKind::Long);
}

bool ExtWriteEditBuffToProject(SerialLink& link, int processor, int slot, bool flag) {
    const std::string command =
        "vME5:" + num(processor) + "," + num(slot) + "," + digit(flag) + "\r\n";
    return statusExchange(
        link, command,
        {"[ERR] ExtWriteEditBuffToProject", "[ERR: ExtWriteEditBuffToProject status: "});
}

bool SetExtModeSw(SerialLink& link, int mode) {
    return statusExchange(link, "vMS1:" + num(mode) + "\r\n",
                          {"[ERR] SetExtModeSw", "[ERR: SetExtModeSw: status: "});
}

std::string GetVersion(SerialLink& link) {
    writeCommandText(link, "vMG0\r\n");
    link.timing().sleepPause();
    for (int attempt = 0; attempt < 4; ++attempt) {
        std::string reply = readReplyOnce(link);
        if (!reply.empty()) {
            return reply;
        }
    }
    return {};
}

int GetMode(SerialLink& link) {
    const std::string reply = query(link, "vMG1\r\n");
    if (reply.empty()) {
        return -1;
    }
    return parseModeReply(reply).value_or(-1);
}

namespace {

constexpr std::string_view PeakLevelQuery = "vMG8\r\n";

bool readMeter(SerialLink& link, std::string_view command, std::string_view noAnswer,
               std::vector<int>& target) {
    const std::string reply = query(link, command);
    if (reply.empty()) {
        link.log(std::string(noAnswer));
        return false;
    }
    target = parseIntList(reply);
    return true;
}

} // namespace

bool GetPeakLevel(SerialLink& link, std::vector<int>& peakLevel) {
    return readMeter(link, PeakLevelQuery, "[ERR] GetPeakLevel", peakLevel);
}

bool GetGetPressure(SerialLink& link, std::vector<int>& pressure) {
    return readMeter(link, "vMG9\r\n", "[ERR] GetGetPressure", pressure);
}

void sendPeakLevelQuery(SerialLink& link) {
    writeCommandText(link, PeakLevelQuery);
}

void GetCurrentGroupToneNum(SerialLink& link, CurrentToneInfo& currentToneInfo) {
    const std::string reply = query(link, "vMGA\r\n");
    if (reply.empty()) {
        link.log("[ERR] GetCurrentGroupToneNum");
        return;
    }
    if (const auto v = parseCurrentGroupToneNum(reply)) {
        currentToneInfo.mGrp = (*v)[0];
        currentToneInfo.mNum = (*v)[1];
        currentToneInfo.mMax = (*v)[2];
        currentToneInfo.instNum = (*v)[3];
        currentToneInfo.effectNum = (*v)[4];
    }
}

void GetCurrentToneName(SerialLink& link, CurrentToneInfo& currentToneInfo) {
    const std::string reply = query(link, "vMGB\r\n");
    if (reply.empty()) {
        link.log("[ERR] GetCurrentToneName");
        return;
    }
    applyCurrentToneName(reply, currentToneInfo.toneName);
}

} // namespace vimbal
