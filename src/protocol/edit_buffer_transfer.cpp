#include "edit_buffer_transfer.h"

#include "model/byte_order.h"
#include "model/tone_image.h"
#include "reply_parsers.h"

namespace vimbal {

namespace {

const char* processorName(int processor) {
    return processor == InstProcessor ? "Inst" : "Effect";
}

} // namespace

bool checkSumAndSetPatchData(const std::vector<std::string>& lines, ProjectToneData& target,
                             const ConsoleSink& console) {
    const auto reply = parseEditBuffReply(lines);
    if (!reply) {
        console("checkSumAndSetPatchData: CheckSumErr");
        return false;
    }
    if (reply->receivedSum != reply->computedSum) {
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
    ProjectToneData tone;
    tone.algo = reply->algo;
    tone.name = reply->name;
    tone.pNum = reply->pNum;
    tone.pVal = reply->values;
    tone.isChanged.assign(reply->values.size(), false);
    tone.isSCChanged.assign(SCChangedCount, false);
    tone.isMixChanged.assign(MixChangedCount, false);
    target = std::move(tone);
    return true;
}

int ExtGetEditBuff(SerialLink& link, int processor, bool flag, CurrentToneData& currentToneData,
                   const InfoSink& showInfoText) {
    const std::string command =
        std::string(processor == InstProcessor ? "vME6:0,2," : "vME6:1,2,") + (flag ? '1' : '0') +
        "\r\n";
    const auto ask = [&] {
        writeCommandText(link, command);
        link.timing().sleepPause();
        return readReplyUntilComplete(link, editBuffReplyComplete);
    };
    std::string reply = ask();
    if (!reply.empty() && !link.timing().strict) {
        ProjectToneData scratch;
        if (!checkSumAndSetPatchData(replyLines(reply), scratch, silentConsole())) {
            link.log(std::string("ExtGetEditBuff --> ") + processorName(processor) +
                     ": malformed reply, asking again with strict timing");
            StrictTimingScope strict(link);
            reply = ask();
        }
    }
    if (reply.empty()) {
        return StatusERR;
    }
    const auto lines = replyLines(reply);
    for (const auto& line : lines) {
        link.log(line);
    }
    ProjectToneData& target =
        processor == InstProcessor ? currentToneData.instToneData : currentToneData.effectToneData;
    const std::string prefix = std::string("ExtGetEditBuff --> ") + processorName(processor);
    if (checkSumAndSetPatchData(lines, target, link.console() ? link.console() : silentConsole())) {
        link.log(prefix + ": OK");
        return StatusOK;
    }
    link.log(prefix + ": CheckSum Error");
    if (showInfoText) {
        showInfoText("Failed to get Inst Data.\nParameters are not updated.");
    }
    return StatusERR;
}

std::vector<std::uint8_t> editBuffUploadPacket(const ProjectToneData& tone) {
    const auto image = toneImage(tone);
    std::vector<std::uint8_t> packet;
    packet.reserve(image.size() + 4);
    appendU16(packet, static_cast<std::uint16_t>(image.size() + 2));
    packet.insert(packet.end(), image.begin(), image.end());
    appendU16(packet, byteSum16(image));
    return packet;
}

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

UploadOutcome ExtSetEditBuff(SerialLink& link, int processor, bool flag,
                             const CurrentToneData& currentToneDataCopyForCancel) {
    const std::string command =
        std::string(processor == InstProcessor ? "vME7:0,0," : "vME7:1,0,") + (flag ? '1' : '0') +
        "\r\n";
    const auto request =
        requestUpload(link, command, {"[ERR] ExtSetEditBuff", "[ERR: ExtSetEditBuff status: "});
    if (request != UploadOutcome::Accepted) {
        return request;
    }
    const ProjectToneData& tone = processor == InstProcessor
                                      ? currentToneDataCopyForCancel.instToneData
                                      : currentToneDataCopyForCancel.effectToneData;
    writeCommandBytes(link, editBuffUploadPacket(tone));
    return readFinalUploadStatus(link);
}

} // namespace vimbal
