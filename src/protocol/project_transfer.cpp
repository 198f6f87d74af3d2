#include "project_transfer.h"

#include "model/lzss.h"
#include "reply_parsers.h"

namespace vimbal {

bool GetProjectGroupList(SerialLink& link, int group, ProjectGrpList& target) {
    writeCommandText(link, "vMGD:" + std::to_string(group) + "\r\n");
    link.timing().sleepPause();
    const std::string reply = readReplyUntilComplete(link, groupListReplyComplete);
    if (reply.empty()) {
        link.log("[ERR] GetProjectGroupList");
        return false;
    }
    applyGroupListReply(reply, target);
    return true;
}

namespace {

void readToneNames(SerialLink& link, int processor, std::vector<std::string>& target) {
    const bool inst = processor == InstProcessor;
    writeCommandText(link, inst ? "vMGE:0\r\n" : "vMGE:1\r\n");
    link.timing().sleepLongPause();
    const std::string reply = readReplyUntilQuiet(link);
    if (reply.empty()) {
        link.log(inst ? "[ERR] GetProjectToneName ---> Inst"
                      : "[ERR] GetProjectToneName ---> Effect");
        return;
    }
    const auto names =
        parseToneNameReply(reply, inst ? 'I' : 'E', inst ? Dsp1PatchNum : Dsp2PatchNum);
    if (!names) {
        link.log(inst ? "[ERR] GetProjectToneName ---> cout is less than Dsp1PatchNum"
                      : "[ERR] GetProjectToneName ---> cout is less than Dsp2PatchNum");
        return;
    }
    target.insert(target.end(), names->begin(), names->end());
}

} // namespace

void GetProjectToneName(SerialLink& link, ProjectToneNameList& list) {
    readToneNames(link, InstProcessor, list.instNames);
    readToneNames(link, EffectProcessor, list.effectNames);
}

std::size_t ExtGetProject(SerialLink& link, std::vector<std::uint8_t>& buffer, bool flag) {
    buffer.assign(ProjectTransferBufferSize, 0);
    writeCommandText(link, std::string("vME8:0,") + (flag ? '1' : '0') + "\r\n");
    link.timing().sleepLongPause();
    std::vector<std::uint8_t> received;
    const long count = readBytesUntilQuiet(link, received);
    if (count < 0) {
        link.log("[ERR] ExtGetProject");
        return 0;
    }
    link.log("Receive: " + std::to_string(count) + " bytes");
    // The length field in front of the stream is not trusted; the stream's header governs.
    if (received.size() < 2 + LZSSHeaderSize) {
        link.log("[ERR] ExtGetProject");
        return 0;
    }
    const auto stream = std::span<const std::uint8_t>(received).subspan(2);
    const LzssDecodeResult result = lzssDecode(stream, buffer);
    if (!result.ok()) {
        link.log(std::string("[ERR] ExtGetProject: ") + lzssDecodeErrorText(result.error));
        buffer.assign(ProjectTransferBufferSize, 0);
        return 0;
    }
    link.log("Decoded Size: " + std::to_string(result.originalSize) + " bytes");
    return result.originalSize;
}

std::vector<std::uint8_t> buildProjectPacket(std::span<const std::uint8_t> image) {
    std::vector<std::uint8_t> compressed(ProjectTransferBufferSize, 0);
    const auto size = lzssEncode(image, image.size(), compressed);
    if (!size) {
        return {};
    }
    std::vector<std::uint8_t> packet;
    packet.reserve(*size + 2);
    packet.push_back(static_cast<std::uint8_t>(*size & 0xFF));
    packet.push_back(static_cast<std::uint8_t>(*size >> 8));
    packet.insert(packet.end(), compressed.begin(), compressed.begin() + *size);
    return packet;
}

UploadOutcome ExtSetProject(SerialLink& link, std::span<const std::uint8_t> packet, bool flag) {
    if (packet.size() < 2 + LZSSHeaderSize) {
        // Nothing usable to send: do not put the instrument into its receiving state.
        link.log("[ERR] ExtSetProject");
        return UploadOutcome::Refused;
    }
    const auto request = requestUpload(link, std::string("vME9:") + (flag ? '1' : '0') + "\r\n",
                                       {"[ERR] ExtSetProject", "[ERR: ExtSetProject status: "});
    if (request != UploadOutcome::Accepted) {
        return request;
    }
    writeCommandBytes(link, packet);
    return readFinalUploadStatus(link);
}

} // namespace vimbal
