// SPDX-License-Identifier: GPL-3.0-or-later
#include "project_transfer.h"

#include "model/lzss.h"
#include "model/project_file.h"
#include "reply_parsers.h"

#include <limits>

namespace vimbal {

namespace {

// Put into the count before a reply is applied: still there afterwards, no count line came.
constexpr std::int16_t NoGroupCount = std::numeric_limits<std::int16_t>::min();

} // namespace

Reply<ProjectGrpList> GetProjectGroupList(SerialLink& link, int group) {
    // Example: group 3 sends "vMGD:3\r\n".
    const std::string command = "vMGD:" + std::to_string(group) + "\r\n";
    writeCommandText(link, command);
    link.timing().sleepPause();
    std::string reply = readReplyUntilComplete(link, groupListReplyComplete);
    // A status instead of the list is the instrument's answer: asking again costs the full
    // read timeout and gets the same answer.
    if (const std::string status = stripCrLf(reply); parseInt16(status)) {
        // The status is logged as received without its CR LF, and the returned list is empty.
        link.log("[ERR: GetProjectGroupList status:  " + status);
        return replyOn(link, ReplyStatus::Refused, ProjectGrpList{});
    }
    // One retry is made only for a non-empty reply that is still incomplete, and only when strict
    // timing is not already on. The retried reply is not tested for a status line again.
    if (!reply.empty() && !groupListReplyComplete(reply) && !link.timing().strict) {
        link.log("GetProjectGroupList: incomplete reply, asking again with strict timing");
        StrictTimingScope strict(link);
        writeCommandText(link, command);
        link.timing().sleepPause();
        reply = readReplyUntilComplete(link, groupListReplyComplete);
    }
    // Covers an empty first reply and an empty retried reply alike.
    if (reply.empty()) {
        link.log("[ERR] GetProjectGroupList");
        return replyOn(link, ReplyStatus::NoAnswer, ProjectGrpList{});
    }
    ProjectGrpList list;
    // The count is preset to the int16 minimum. If applyGroupListReply leaves it there, no count
    // line came and the reply is Refused. Any other count, including a negative one, is taken as a
    // list.
    list.gMax = NoGroupCount;
    applyGroupListReply(reply, list);
    if (list.gMax == NoGroupCount) {
        return replyOn(link, ReplyStatus::Refused, ProjectGrpList{});
    }
    return {ReplyStatus::Ok, std::move(list)};
}

namespace {

ReplyStatus readToneNames(SerialLink& link, int processor, std::vector<std::string>& target) {
    const bool inst = processor == InstProcessor;
    // Inst reads Dsp1PatchNum names marked 'I', and Effect reads Dsp2PatchNum names marked 'E'.
    const int count = inst ? Dsp1PatchNum : Dsp2PatchNum;
    const char letter = inst ? 'I' : 'E';
    const auto ask = [&] {
        writeCommandText(link, inst ? "vMGE:0\r\n" : "vMGE:1\r\n");
        link.timing().sleepLongPause();
        // Under strict timing the reply is read until the line goes quiet, instead of until
        // toneNameReplyComplete holds for count names.
        if (link.timing().strict) {
            return readReplyUntilQuiet(link);
        }
        return readReplyUntilComplete(
            link, [count](std::string_view r) { return toneNameReplyComplete(r, count); });
    };
    std::string reply = ask();
    auto names = parseToneNameReply(reply, letter, count);
    // One retry under strict timing when a reply came but did not parse; the second parse result
    // is kept either way.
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
        // Both failures pass through settledStatus with the link before being returned.
        return settledStatus(link, ReplyStatus::NoAnswer);
    }
    if (!names) {
        link.log(inst ? "[ERR] GetProjectToneName ---> cout is less than Dsp1PatchNum"
                      : "[ERR] GetProjectToneName ---> cout is less than Dsp2PatchNum");
        return settledStatus(link, ReplyStatus::Refused);
    }
    // target is replaced only on success; on failure it keeps what it held.
    target = std::move(*names);
    return ReplyStatus::Ok;
}

} // namespace

Reply<ProjectToneNameList> GetProjectToneName(SerialLink& link) {
    Reply<ProjectToneNameList> reply;
    // Both lists are always asked for, so Effect is read even after Inst failed.
    const ReplyStatus inst = readToneNames(link, InstProcessor, reply.value.instNames);
    const ReplyStatus effect = readToneNames(link, EffectProcessor, reply.value.effectNames);
    // The Inst list's failure is the one to tell; a line lost on the way is told in any case.
    reply.status = inst != ReplyStatus::Ok ? inst : effect;
    // settledStatus is applied once more to the combined status.
    reply.status = settledStatus(link, reply.status);
    return reply;
}

std::string toneNameOfEntry(std::string_view entry) {
    // Only the first colon splits: "I05:Lead" gives "Lead", and an entry without a colon gives an
    // empty string.
    const auto colon = entry.find(':');
    return colon == std::string_view::npos ? std::string{} : std::string(entry.substr(colon + 1));
}

namespace {

// Decoded means a sound image. Malformed means data came but did not decode or pass its check, and
// it is worth one retry. Failed means a read error or no bytes at all. Cancelled means the read
// was cancelled through progress.
enum class DownloadEnd { Decoded, Malformed, Failed, Cancelled };

DownloadEnd downloadProjectOnce(SerialLink& link, std::vector<std::uint8_t>& buffer, bool flag,
                                const TransferProgress& progress, std::size_t& decodedSize) {
    // The buffer is reset to its full transfer size before each attempt, so a retry never sees the
    // first attempt's bytes.
    buffer.assign(ProjectTransferBufferSize, 0);
    writeCommandText(link, std::string("vME8:0,") + (flag ? '1' : '0') + "\r\n");
    link.timing().sleepLongPause();
    // Reads until projectPacketSize reports the packet complete, reporting through progress, which
    // can also cancel the read.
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
    // The two length bytes are skipped, and the rest is decoded into buffer.
    const auto stream = std::span<const std::uint8_t>(received).subspan(2);
    const LzssDecodeResult result = lzssDecode(stream, buffer);
    if (!result.ok()) {
        link.log(std::string("[ERR] ExtGetProject: ") + lzssDecodeErrorText(result.error));
        // The buffer is zeroed again after a failed decode, so no partial output remains.
        buffer.assign(ProjectTransferBufferSize, 0);
        return DownloadEnd::Malformed;
    }
    link.log("Decoded Size: " + std::to_string(result.originalSize) + " bytes");
    // decodedSize is set even when the image then fails its check, so a Malformed end still
    // reports its size.
    decodedSize = result.originalSize;
    // A reply cut short or damaged on the line decodes to an image that fails its own check.
    const bool whole = read.end == BinaryReadEnd::Complete || link.timing().strict;
    // Only an image of exactly ProjectImageSize bytes that checkProjectTransfer accepts is sound.
    const bool sound = result.originalSize == ProjectImageSize &&
                       checkProjectTransfer(std::span(buffer).first(ProjectImageSize)).accepted();
    return whole && sound ? DownloadEnd::Decoded : DownloadEnd::Malformed;
}

} // namespace

Reply<std::size_t> ExtGetProject(SerialLink& link, std::vector<std::uint8_t>& buffer, bool flag,
                                 const TransferProgress& progress) {
    std::size_t size = 0;
    DownloadEnd end = downloadProjectOnce(link, buffer, flag, progress, size);
    // Only Malformed gets the one retry, under strict timing; Failed and Cancelled are returned as
    // they are.
    if (end == DownloadEnd::Malformed && !link.timing().strict) {
        link.log("ExtGetProject: damaged reply, asking again with strict timing");
        StrictTimingScope strict(link);
        // The size is reset so that a second attempt failing before its decode reports 0.
        size = 0;
        end = downloadProjectOnce(link, buffer, flag, progress, size);
    }
    switch (end) {
    case DownloadEnd::Decoded:
        return {ReplyStatus::Ok, size};
    case DownloadEnd::Malformed:
        // Refused still carries the decoded size as its value.
        return replyOn(link, ReplyStatus::Refused, size);
    case DownloadEnd::Failed:
    case DownloadEnd::Cancelled:
        break;
    }
    // Failed and Cancelled both become NoAnswer with size 0.
    return replyOn(link, ReplyStatus::NoAnswer, std::size_t{0});
}

ProjectDownloadCheck checkProjectDownload(const Reply<std::size_t>& download,
                                          std::span<const std::uint8_t> buffer) {
    // Only the value is used, not the status: a Refused download with a size is still checked byte
    // by byte.
    const std::size_t size = download.value;
    // A size of 0, or one larger than the buffer, cannot be checked and is Unreadable.
    if (size == 0 || size > buffer.size()) {
        return {ProjectFileCheck::Unreadable, "could not be read"};
    }
    const auto image = buffer.first(size);
    const ProjectFileCheck check = checkDownloadedProject(image).check;
    switch (check) {
    case ProjectFileCheck::Accepted:
        return {check, {}};
    case ProjectFileCheck::TooShort:
        // The text gives both sizes, for example "came in with 1000 of " followed by
        // ProjectImageSize and " bytes".
        return {check, "came in with " + std::to_string(size) + " of " +
                           std::to_string(ProjectImageSize) + " bytes"};
    case ProjectFileCheck::BadIdentifier:
        return {check, "has an unknown ID"};
    // Every other check result is told to the user as a checksum failure.
    default:
        return {check, "failed its check sum"};
    }
}

std::vector<std::uint8_t> buildProjectPacket(std::span<const std::uint8_t> image) {
    // The image is compressed into a buffer of ProjectTransferBufferSize bytes; an empty packet
    // means lzssEncode gave no size.
    std::vector<std::uint8_t> compressed(ProjectTransferBufferSize, 0);
    const auto size = lzssEncode(image, image.size(), compressed);
    if (!size) {
        return {};
    }
    std::vector<std::uint8_t> packet;
    packet.reserve(*size + 2);
    // The length goes low byte first: a size of 0x0123 is written as 0x23 then 0x01.
    packet.push_back(static_cast<std::uint8_t>(*size & 0xFF));
    packet.push_back(static_cast<std::uint8_t>(*size >> 8));
    packet.insert(packet.end(), compressed.begin(), compressed.begin() + *size);
    return packet;
}

UploadReply ExtSetProject(SerialLink& link, std::span<const std::uint8_t> packet, bool flag,
                            const TransferProgress& progress) {
    // Needs the two length bytes plus an LZSS header. This also catches the empty packet from a
    // failed buildProjectPacket, and returns Refused without writing anything.
    if (packet.size() < 2 + LZSSHeaderSize) {
        // Nothing usable to send: do not put the instrument into its receiving state.
        link.log("[ERR] ExtSetProject");
        return uploadReply(link, UploadOutcome::Refused);
    }
    const auto request = requestUpload(link, std::string("vME9:") + (flag ? '1' : '0') + "\r\n",
                                       {"[ERR] ExtSetProject", "[ERR: ExtSetProject status: "});
    if (request != UploadOutcome::Accepted) {
        return uploadReply(link, request);
    }
    // The packet is written with progress reporting, then the final status is read once.
    writeCommandBytes(link, packet, progress);
    return uploadReply(link, readFinalUploadStatus(link));
}

} // namespace vimbal
