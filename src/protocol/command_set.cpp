// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_set.h"

#include "model/tone_image.h"
#include "reply_parsers.h"

namespace vimbal {

namespace {

// Decimal text of an int with no padding: 5 becomes "5", -3 becomes "-3".
std::string num(int v) {
    return std::to_string(v);
}
// The one character the commands use for a boolean field: '1' for true, '0' for false.
char digit(bool flag) {
    return flag ? '1' : '0';
}

// Write, pause, read once; for the queries that are not status exchanges.
std::string query(SerialLink& link, std::string_view command) {
    writeCommandText(link, command);
    // The pause lets the instrument start its answer before the single read is taken; callers
    // treat an empty result as no answer.
    link.timing().sleepPause();
    return readReplyOnce(link);
}

// Turns the three outcomes of exchangeStatus into a Reply with no value. Accepted becomes Ok
// directly, while Refused and NoAnswer go through replyOn with the link. The pause kind is passed
// on unchanged.
Reply<> statusReply(SerialLink& link, std::string_view command, const StatusLines& lines,
                    PauseKind pause = PauseKind::Short) {
    switch (exchangeStatus(link, command, lines, pause)) {
    case StatusResult::Accepted:
        return {ReplyStatus::Ok};
    case StatusResult::Refused:
        return replyOn(link, ReplyStatus::Refused);
    case StatusResult::NoAnswer:
        // NoAnswer leaves the switch instead of returning, so the return after the switch also
        // covers any value outside the three cases.
        break;
    }
    return replyOn(link, ReplyStatus::NoAnswer);
}

} // namespace

std::string selectGroupCommand(int group, int entry, bool flag) {
    // Example: group 2, entry 5, flag true gives "vME0:2,5,1\r\n".
    return "vME0:" + num(group) + "," + num(entry) + "," + digit(flag) + "\r\n";
}

std::string changeEditBuffParamCommand(int processor, int valueIndex, int value) {
    // Example: processor 1, valueIndex 12, value 64 gives "vME3:1, 12,64,1\r\n".
    return "vME3:" + num(processor) + ", " + num(valueIndex) + "," + num(value) + ",1\r\n";
}

std::string changeEditBuffParamLogText(int processor, int valueIndex, int value, bool flag) {
    // The same fields without the blank, and with the caller's flag last: processor 1, valueIndex
    // 12, value 64, flag false gives "vME3:1,12,64,0\r\n".
    return "vME3:" + num(processor) + "," + num(valueIndex) + "," + num(value) + "," + digit(flag) +
           "\r\n";
}

Reply<> ExtSelectGroup(SerialLink& link, int group, int entry, bool flag) {
    return statusReply(link, selectGroupCommand(group, entry, flag),
                          {"[ERR] ExtSelectGroup", "[ERR: ExtSelectGroup status: "});
}

Reply<> ExtWriteGroup(SerialLink& link, int group, int entry, int count, bool flag) {
    const std::string command =
        "vME1:" + num(group) + "," + num(entry) + "," + num(count) + "," + digit(flag) + "\r\n";
    return statusReply(link, command, {"[ERR] ExtWriteGroup", "[ERR: ExtWriteGroup status: "});
}

Reply<> ExtChangeToneNum(SerialLink& link, int processor, int toneIndex, bool flag) {
    const std::string command =
        "vME2:" + num(processor) + "," + num(toneIndex) + "," + digit(flag) + "\r\n";
    return statusReply(link, command,
                       {"[ERR] ExtChangToenNum", "[ERR: ExtChangeToneNum: status: "});
}

Reply<> ExtChangeEditBuffParam(SerialLink& link, int processor, int valueIndex, int value, bool flag) {
    // The console line is written before the exchange, so it shows even when the instrument never
    // answers.
    link.log(changeEditBuffParamLogText(processor, valueIndex, value, flag));
    return statusReply(
        link, changeEditBuffParamCommand(processor, valueIndex, value),
        {"[ERR] ExtChangeEditBuffParam", "[ERR: ExtChangeEditBuffParam: status: "});
}

Reply<> ExtChangeEditBuffName(SerialLink& link, int processor, bool flag, std::string_view name) {
    // A name read from a slot carries the zero bytes (and blanks) that pad it to 20 bytes, and
    // may keep an old tail after its first zero byte; the instrument is told the name alone, as
    // the window shows it, whoever asks.
    name = name.substr(0, name.find('\0'));
    // Trailing blanks are cut after the cut at the first zero byte: "Lead\0old" keeps "Lead", and
    // "Pad   " becomes "Pad".
    const auto end = name.find_last_not_of(' ');
    // An empty or all-blank name has no last non-blank character and becomes the empty view;
    // otherwise end + 1 is the length kept.
    name = end == std::string_view::npos ? std::string_view{} : name.substr(0, end + 1);
    // A line break inside the name would end the command early and send the rest as a second,
    // unintended command; other control characters are no name either.
    if (!isSendableToneName(std::string(name))) {
        link.log("[ERR] ExtChangeEditBuffName: the name contains a control character");
        // Returned without writing any command, so the instrument is left as it was.
        return {ReplyStatus::Refused};
    }
    const std::string command =
        "vME4:" + num(processor) + "," + digit(flag) + "," + std::string(name) + "\r\n";
    // This is the one status command in this file that waits with the long pause.
    return statusReply(link, command,
                          {"[ERR] ExtChangeEditBuffName", "[ERR: ExtChangeEditBuffName: status: "},
                          PauseKind::Long);
}

Reply<> ExtWriteEditBuffToProject(SerialLink& link, int processor, int slot, bool flag) {
    const std::string command =
        "vME5:" + num(processor) + "," + num(slot) + "," + digit(flag) + "\r\n";
    return statusReply(
        link, command,
        {"[ERR] ExtWriteEditBuffToProject", "[ERR: ExtWriteEditBuffToProject status: "});
}

// The mode is sent as given: mode 1 gives "vMS1:1\r\n".
Reply<> SetExtModeSw(SerialLink& link, int mode) {
    return statusReply(link, "vMS1:" + num(mode) + "\r\n",
                          {"[ERR] SetExtModeSw", "[ERR: SetExtModeSw: status: "});
}

Reply<std::string> GetVersion(SerialLink& link) {
    // The command is written and paused for once; only the reading repeats.
    writeCommandText(link, "vMG0\r\n");
    link.timing().sleepPause();
    // Up to four reads are taken, and the first non-empty one is returned as it came, without
    // parsing.
    for (int attempt = 0; attempt < 4; ++attempt) {
        std::string reply = readReplyOnce(link);
        if (!reply.empty()) {
            return {ReplyStatus::Ok, std::move(reply)};
        }
    }
    // After four empty reads the value is an empty string with NoAnswer.
    return replyOn(link, ReplyStatus::NoAnswer, std::string{});
}

Reply<int> GetMode(SerialLink& link) {
    const std::string reply = query(link, "vMG1\r\n");
    // -1 stands for no mode in both failure results.
    if (reply.empty()) {
        return replyOn(link, ReplyStatus::NoAnswer, -1);
    }
    const auto mode = parseModeReply(reply);
    // A reply that parseModeReply cannot read is Refused rather than NoAnswer, because something
    // did arrive.
    return mode ? Reply<int>{ReplyStatus::Ok, *mode} : replyOn(link, ReplyStatus::Refused, -1);
}

namespace {

// Shared by GetPeakLevel and sendPeakLevelQuery, so both write the same query text.
constexpr std::string_view PeakLevelQuery = "vMG8\r\n";

// An empty reply logs the given text and yields NoAnswer with an empty vector. Any other reply is
// Ok with whatever parseIntList takes from it, and that list may be empty as well.
Reply<std::vector<int>> readMeter(SerialLink& link, std::string_view command,
                                  std::string_view noAnswer) {
    const std::string reply = query(link, command);
    if (reply.empty()) {
        link.log(std::string(noAnswer));
        return replyOn(link, ReplyStatus::NoAnswer, std::vector<int>{});
    }
    return {ReplyStatus::Ok, parseIntList(reply)};
}

} // namespace

Reply<std::vector<int>> GetPeakLevel(SerialLink& link) {
    return readMeter(link, PeakLevelQuery, "[ERR] GetPeakLevel");
}

Reply<std::vector<int>> GetGetPressure(SerialLink& link) {
    return readMeter(link, "vMG9\r\n", "[ERR] GetGetPressure");
}

// Only writes: there is no pause and no read here.
void sendPeakLevelQuery(SerialLink& link) {
    writeCommandText(link, PeakLevelQuery);
}

Reply<CurrentGroupToneNum> GetCurrentGroupToneNum(SerialLink& link) {
    const std::string reply = query(link, "vMGA\r\n");
    if (reply.empty()) {
        link.log("[ERR] GetCurrentGroupToneNum");
        return replyOn(link, ReplyStatus::NoAnswer, CurrentGroupToneNum{});
    }
    const auto v = parseCurrentGroupToneNum(reply);
    // Refused when parseCurrentGroupToneNum yields nothing; the value is then all zeros.
    if (!v) {
        return replyOn(link, ReplyStatus::Refused, CurrentGroupToneNum{});
    }
    // The five parsed values fill mGrp, mNum, mMax, instNum and effectNum in that order.
    return {ReplyStatus::Ok, {(*v)[0], (*v)[1], (*v)[2], (*v)[3], (*v)[4]}};
}

// Only these five fields are set; every other field of info keeps its value.
void setCurrentGroupToneNum(CurrentToneInfo& info, const CurrentGroupToneNum& read) {
    info.mGrp = read.mGrp;
    info.mNum = read.mNum;
    info.mMax = read.mMax;
    info.instNum = read.instNum;
    info.effectNum = read.effectNum;
}

Reply<ToneName> GetCurrentToneName(SerialLink& link) {
    const std::string reply = query(link, "vMGB\r\n");
    if (reply.empty()) {
        link.log("[ERR] GetCurrentToneName");
        return replyOn(link, ReplyStatus::NoAnswer, ToneName{});
    }
    ToneName names;
    // On failure a fresh empty ToneName is returned, not the one applyCurrentToneName may have
    // partly filled.
    if (!applyCurrentToneName(reply, names)) {
        return replyOn(link, ReplyStatus::Refused, ToneName{});
    }
    return {ReplyStatus::Ok, std::move(names)};
}

} // namespace vimbal
