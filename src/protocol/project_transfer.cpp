#include "project_transfer.h"

#include "model/lzss.h"
#include "model/project_file.h"
#include "reply_parsers.h"

namespace vimbal {

bool GetProjectGroupList(SerialLink& link, int group, ProjectGrpList& target) {
    const std::string command = "vMGD:" + std::to_string(group) + "\r\n";
    writeCommandText(link, command);
    link.timing().sleepPause();
    std::string reply = readReplyUntilComplete(link, groupListReplyComplete);
    // A status instead of the list is the instrument's answer: asking again costs the full
    // read timeout and gets the same answer.
    if (const std::string status = stripCrLf(reply); parseInt16(status)) {
        link.log("[ERR: GetProjectGroupList status:  " + status);
        return true;
    }
    if (!reply.empty() && !groupListReplyComplete(reply) && !link.timing().strict) {
        link.log("GetProjectGroupList: incomplete reply, asking again with strict timing");
        StrictTimingScope strict(link);
        writeCommandText(link, command);
        link.timing().sleepPause();
        reply = readReplyUntilComplete(link, groupListReplyComplete);
    }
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
    const int count = inst ? Dsp1PatchNum : Dsp2PatchNum;
    const char letter = inst ? 'I' : 'E';
    const auto ask = [&] {
        writeCommandText(link, inst ? "vMGE:0\r\n" : "vMGE:1\r\n");
        link.timing().sleepLongPause();
        if (link.timing().strict) {
            return readReplyUntilQuiet(link);
        }
        return readReplyUntilComplete(
            link, [count](std::string_view r) { return toneNameReplyComplete(r, count); });
    };
    std::string reply = ask();
    auto names = parseToneNameReply(reply, letter, count);
    if (!reply.empty() && !names && !link.timing().strict) {
        link.log(inst ? "GetProjectToneName ---> Inst: malformed reply, asking again with strict "
                        "timing"
                      : "GetProjectToneName ---> Effect: malformed reply, asking again with "
                        "strict timing");
        StrictTimingScope strict(link);
        reply = ask();
        names = parseToneNameReply(reply, letter, count);
    }
    if (reply.empty()) {
        link.log(inst ? "[ERR] GetProjectToneName ---> Inst"
                      : "[ERR] GetProjectToneName ---> Effect");
        return;
    }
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

namespace {

enum class DownloadEnd { Decoded, Malformed, Failed, Cancelled };

DownloadEnd downloadProjectOnce(SerialLink& link, std::vector<std::uint8_t>& buffer, bool flag,
                                const TransferProgress& progress, std::size_t& decodedSize) {
    buffer.assign(ProjectTransferBufferSize, 0);
    writeCommandText(link, std::string("vME8:0,") + (flag ? '1' : '0') + "\r\n");
    link.timing().sleepLongPause();
    const BinaryRead read = readBytesUntilComplete(link, projectPacketSize, progress);
    if (read.end == BinaryReadEnd::Error) {
        link.log("[ERR] ExtGetProject");
        return DownloadEnd::Failed;
    }
    if (read.end == BinaryReadEnd::Cancelled) {
        link.log("ExtGetProject: cancelled");
        return DownloadEnd::Cancelled;
    }
    const std::vector<std::uint8_t>& received = read.bytes;
    link.log("Receive: " + std::to_string(received.size()) + " bytes");
    if (received.empty()) {
        link.log("[ERR] ExtGetProject");
        return DownloadEnd::Failed; // no answer at all: asking again would only wait again
    }
    // The length field in front of the stream is not trusted; the stream's header governs.
    if (received.size() < 2 + LZSSHeaderSize) {
        link.log("[ERR] ExtGetProject");
        return DownloadEnd::Malformed;
    }
    const auto stream = std::span<const std::uint8_t>(received).subspan(2);
    const LzssDecodeResult result = lzssDecode(stream, buffer);
    if (!result.ok()) {
        link.log(std::string("[ERR] ExtGetProject: ") + lzssDecodeErrorText(result.error));
        buffer.assign(ProjectTransferBufferSize, 0);
        return DownloadEnd::Malformed;
    }
    link.log("Decoded Size: " + std::to_string(result.originalSize) + " bytes");
    decodedSize = result.originalSize;
    // A reply cut short or damaged on the line decodes to an image that fails its own check.
    const bool whole = read.end == BinaryReadEnd::Complete || link.timing().strict;
    const bool sound = result.originalSize == ProjectImageSize &&
                       checkProjectTransfer(std::span(buffer).first(ProjectImageSize)).accepted();
    return whole && sound ? DownloadEnd::Decoded : DownloadEnd::Malformed;
}

} // namespace

std::size_t ExtGetProject(SerialLink& link, std::vector<std::uint8_t>& buffer, bool flag,
                          const TransferProgress& progress) {
    std::size_t size = 0;
    DownloadEnd end = downloadProjectOnce(link, buffer, flag, progress, size);
    if (end == DownloadEnd::Malformed && !link.timing().strict) {
        link.log("ExtGetProject: damaged reply, asking again with strict timing");
        StrictTimingScope strict(link);
        size = 0;
        end = downloadProjectOnce(link, buffer, flag, progress, size);
    }
    if (end == DownloadEnd::Failed || end == DownloadEnd::Cancelled) {
        return 0;
    }
    return size;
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

UploadOutcome ExtSetProject(SerialLink& link, std::span<const std::uint8_t> packet, bool flag,
                            const TransferProgress& progress) {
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
    writeCommandBytes(link, packet, progress);
    return readFinalUploadStatus(link);
}

} // namespace vimbal
