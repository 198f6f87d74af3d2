// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole-tone transfers of the two edit buffers: read one as checked text, upload one as a
// length-prefixed binary packet.

#include "model/records.h"
#include "protocol/reply.h"
#include "serial/command_exchange.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vimbal {

// Shows a message to the user in the main window's info line (cleared later by the caller).
using InfoSink = std::function<void(const std::string&)>;

// How an upload (edit buffer or project) ended.
enum class UploadOutcome {
    NoAnswer,      // no reply to the request
    Refused,       // the request got a status other than "0"
    NoFinalStatus, // packet sent, no final reply
    Accepted,      // final status 0
    Timeout,       // final status 1
    DataSizeError, // final status 2
    CheckSumError, // final status 3
    OtherStatus,   // any other final reply
    NotSent,       // nothing was sent: a step before the upload (the backup) failed
};

// The processor's edit buffer as a tone (all change marks cleared); Refused when the reply
// fails its checksum or does not fit.
Reply<ProjectToneData> ExtGetEditBuff(SerialLink& link, int processor, bool flag,
                                      const InfoSink& showInfoText = {});

// Checks the five reply lines and, when the checksum matches, replaces `target` with the tone
// (all change marks cleared). Logs the mismatch otherwise.
bool checkSumAndSetPatchData(const std::vector<std::string>& lines, ProjectToneData& target,
                             const ConsoleSink& console);

// Length field, tone image, byteSum16 of the image.
std::vector<std::uint8_t> editBuffUploadPacket(const ProjectToneData& tone);

// How an upload ended, as a reply: Ok when accepted; NoAnswer for no reply to the request or
// no final status; Refused for a refused request or a final status other than 0. The value
// is the outcome in detail, also when the upload failed.
using UploadReply = Reply<UploadOutcome>;
UploadReply uploadReply(const SerialLink& link, UploadOutcome outcome);

// Why an upload failed, for the user ("the instrument refused the upload", "the instrument
// reports TIMEOUT (the data did not arrive in time)"); empty when it was accepted.
std::string uploadFailureText(UploadOutcome outcome);

// Uploads the processor's tone of currentToneDataCopyForCancel into its edit buffer.
UploadReply ExtSetEditBuff(SerialLink& link, int processor, bool flag,
                           const CurrentToneData& currentToneDataCopyForCancel);

// The request stage of an upload: NoAnswer, Refused or Accepted (go on with the packet).
UploadOutcome requestUpload(SerialLink& link, std::string_view command, const StatusLines& lines);

// Pauses, reads the final status after a packet and logs 1, 2 and 3.
UploadOutcome readFinalUploadStatus(SerialLink& link);

} // namespace vimbal
