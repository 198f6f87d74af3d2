// SPDX-License-Identifier: GPL-3.0-or-later
#include "edit_buffer_transfer.h"

#include "model/byte_order.h"
#include "model/tone_image.h"
#include "reply_parsers.h"

namespace vimbal {

namespace {

// Any processor number other than InstProcessor is named "Effect" in the log lines.
const char* processorName(int processor) {
    return processor == InstProcessor ? "Inst" : "Effect";
}

} // namespace

// The checks run in order: parse, compare sums, then check the value count. Each failure logs a
// line starting with "checkSumAndSetPatchData: CheckSumErr".
bool checkSumAndSetPatchData(const std::vector<std::string>& lines, ProjectToneData& target,
                             const ConsoleSink& console) {
    const auto reply = parseEditBuffReply(lines);
    if (!reply) {
        console("checkSumAndSetPatchData: CheckSumErr");
        return false;
    }
    if (reply->receivedSum != reply->computedSum) {
        // Both sums are logged, the received one first, for example "CheckSumErr 1234 1230".
        console("checkSumAndSetPatchData: CheckSumErr " + std::to_string(reply->receivedSum) + " " +
                std::to_string(reply->computedSum));
        return false;
    }
    // A tone whose value count disagrees with its pNum would be read past its end later.
    if (reply->pNum < 0 || reply->pNum > DspPatchTotalParamSize ||
        reply->values.size() != static_cast<std::size_t>(reply->pNum)) {
        console("checkSumAndSetPatchData: CheckSumErr");
        return false;
    }
    // The tone is built in a local and moved into target only after every check passed, so a
    // failure leaves target as it was.
    ProjectToneData tone;
    tone.algo = reply->algo;
    tone.name = reply->name;
    tone.pNum = reply->pNum;
    tone.pVal = reply->values;
    // There is one change mark per value, plus SCChangedCount and MixChangedCount marks, all
    // false.
    tone.isChanged.assign(reply->values.size(), false);
    tone.isSCChanged.assign(SCChangedCount, false);
    tone.isMixChanged.assign(MixChangedCount, false);
    target = std::move(tone);
    return true;
}

Reply<ProjectToneData> ExtGetEditBuff(SerialLink& link, int processor, bool flag,
                                      const InfoSink& showInfoText) {
    // Inst gets "vME6:0,2," and any other processor gets "vME6:1,2,"; flag true then gives for
    // example "vME6:0,2,1\r\n".
    const std::string command =
        std::string(processor == InstProcessor ? "vME6:0,2," : "vME6:1,2,") + (flag ? '1' : '0') +
        "\r\n";
    // Each call writes the command, pauses and reads until editBuffReplyComplete holds, so a
    // second call repeats the whole exchange.
    const auto ask = [&] {
        writeCommandText(link, command);
        link.timing().sleepPause();
        return readReplyUntilComplete(link, editBuffReplyComplete);
    };
    std::string reply = ask();
    // The first reply is test-parsed into a scratch tone with a silent console, so a bad first
    // reply leaves no CheckSumErr line. Only one retry is made, under strict timing, and only when
    // strict timing was not already on.
    if (!reply.empty() && !link.timing().strict) {
        ProjectToneData scratch;
        if (!checkSumAndSetPatchData(replyLines(reply), scratch, silentConsole())) {
            link.log(std::string("ExtGetEditBuff --> ") + processorName(processor) +
                     ": malformed reply, asking again with strict timing");
            // strict lives until the end of this block, which covers the second ask and ends
            // before the final check.
            StrictTimingScope strict(link);
            reply = ask();
        }
    }
    // Covers an empty first reply when no retry was made and an empty retried reply alike.
    if (reply.empty()) {
        return replyOn(link, ReplyStatus::NoAnswer, ProjectToneData{});
    }
    const auto lines = replyLines(reply);
    // Every reply line is logged before the final check, so a checksum failure can be traced in
    // the console.
    for (const auto& line : lines) {
        link.log(line);
    }
    ProjectToneData target;
    const std::string prefix = std::string("ExtGetEditBuff --> ") + processorName(processor);
    // The final check logs through the link's console when there is one, and silently otherwise.
    if (checkSumAndSetPatchData(lines, target, link.console() ? link.console() : silentConsole())) {
        link.log(prefix + ": OK");
        return {ReplyStatus::Ok, std::move(target)};
    }
    link.log(prefix + ": CheckSum Error");
    // An empty InfoSink, the default, skips the message.
    if (showInfoText) {
        showInfoText("Failed to get Inst Data.\nParameters are not updated.");
    }
    return replyOn(link, ReplyStatus::Refused, ProjectToneData{});
}

// The packet is a 2-byte length, the image, then a 2-byte sum. The length counts the image plus
// the two sum bytes: a 300-byte image gives a length field of 302 and a 304-byte packet. Both
// fields are written by appendU16.
std::vector<std::uint8_t> editBuffUploadPacket(const ProjectToneData& tone) {
    const auto image = toneImage(tone);
    std::vector<std::uint8_t> packet;
    packet.reserve(image.size() + 4);
    appendU16(packet, static_cast<std::uint16_t>(image.size() + 2));
    packet.insert(packet.end(), image.begin(), image.end());
    appendU16(packet, byteSum16(image));
    return packet;
}

// Pauses once and reads once. An empty read is NoFinalStatus, and a reply parseFinalStatus cannot
// read is OtherStatus, the same as any status above 3.
UploadOutcome readFinalUploadStatus(SerialLink& link) {
    link.timing().sleepPause();
    const std::string reply = readReplyOnce(link);
    if (reply.empty()) {
        return UploadOutcome::NoFinalStatus;
    }
    const auto status = parseFinalStatus(reply);
    if (!status) {
        return UploadOutcome::OtherStatus;
    }
    // Status 0 is not logged; statuses 1, 2 and 3 each log their name.
    switch (*status) {
    case 0:
        return UploadOutcome::Accepted;
    case 1:
        link.log("[ERR: ExtSetEditBuff returns TIMEOUT");
        return UploadOutcome::Timeout;
    case 2:
        link.log("[ERR: ExtSetEditBuff returns DATA_SIZE_ERR");
        return UploadOutcome::DataSizeError;
    case 3:
        link.log("[ERR: ExtSetEditBuff returns CHECK_SUM_ERR");
        return UploadOutcome::CheckSumError;
    default:
        return UploadOutcome::OtherStatus;
    }
}

// Uses exchangeStatus with its default pause and maps each result onto the outcome of the same
// meaning.
UploadOutcome requestUpload(SerialLink& link, std::string_view command, const StatusLines& lines) {
    switch (exchangeStatus(link, command, lines)) {
    case StatusResult::Accepted:
        return UploadOutcome::Accepted;
    case StatusResult::NoAnswer:
        return UploadOutcome::NoAnswer;
    case StatusResult::Refused:
        break;
    }
    return UploadOutcome::Refused;
}

// Only Accepted skips replyOn. NotSent and every final error are Refused, the same as a refused
// request.
UploadReply uploadReply(const SerialLink& link, UploadOutcome outcome) {
    switch (outcome) {
    case UploadOutcome::Accepted:
        return {ReplyStatus::Ok, outcome};
    case UploadOutcome::NoAnswer:
    case UploadOutcome::NoFinalStatus:
        return replyOn(link, ReplyStatus::NoAnswer, outcome);
    case UploadOutcome::NotSent:
    case UploadOutcome::Refused:
    case UploadOutcome::Timeout:
    case UploadOutcome::DataSizeError:
    case UploadOutcome::CheckSumError:
    case UploadOutcome::OtherStatus:
        break;
    }
    return replyOn(link, ReplyStatus::Refused, outcome);
}

std::string uploadFailureText(UploadOutcome outcome) {
    switch (outcome) {
    case UploadOutcome::Accepted:
        return {};
    case UploadOutcome::NoAnswer:
        return replyFailureText(ReplyStatus::NoAnswer, "the upload request");
    case UploadOutcome::Refused:
        return replyFailureText(ReplyStatus::Refused, "the upload");
    case UploadOutcome::NoFinalStatus:
        return "the instrument did not confirm the upload";
    case UploadOutcome::Timeout:
        return "the instrument reports TIMEOUT (the data did not arrive in time)";
    case UploadOutcome::DataSizeError:
        return "the instrument reports DATA_SIZE_ERR (the data has the wrong size)";
    case UploadOutcome::CheckSumError:
        return "the instrument reports CHECK_SUM_ERR (the data arrived damaged)";
    case UploadOutcome::NotSent:
        return "nothing was sent";
    case UploadOutcome::OtherStatus:
        break;
    }
    return "the instrument answered the upload with an unknown status";
}

// The request comes first, and the packet is only written once the request is Accepted, so a
// refused or unanswered request sends no tone data.
UploadReply ExtSetEditBuff(SerialLink& link, int processor, bool flag,
                           const CurrentToneData& currentToneDataCopyForCancel) {
    const std::string command =
        std::string(processor == InstProcessor ? "vME7:0,0," : "vME7:1,0,") + (flag ? '1' : '0') +
        "\r\n";
    const auto request =
        requestUpload(link, command, {"[ERR] ExtSetEditBuff", "[ERR: ExtSetEditBuff status: "});
    if (request != UploadOutcome::Accepted) {
        return uploadReply(link, request);
    }
    // The tone is picked from the copy passed in by the same processor test as the command: Inst
    // for InstProcessor, Effect for any other.
    const ProjectToneData& tone = processor == InstProcessor
                                      ? currentToneDataCopyForCancel.instToneData
                                      : currentToneDataCopyForCancel.effectToneData;
    // After the packet, the final status read alone decides the outcome.
    writeCommandBytes(link, editBuffUploadPacket(tone));
    return uploadReply(link, readFinalUploadStatus(link));
}

} // namespace vimbal
