// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim_state.h"

#include "catalogue/effect_tables.h"
#include "model/byte_order.h"
#include "model/tone_image.h"
#include "project_stream.h"
#include "sim_project.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace vimbal::sim {

namespace {

// The version text that vMG0 answers with.
constexpr const char* VersionText = "VER.1.02-SIM";

// Skips leading spaces only, then requires that the rest be a whole number. " 12" gives 12, while
// "12 ", "+3", "" and out-of-range values give nothing.
std::optional<int> parseInt(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    int value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// "a,b,c" as numbers; nothing when a piece is not a number or the count differs.
std::optional<std::vector<int>> parseArgs(std::string_view text, std::size_t count) {
    // An empty piece fails, so "1,,2" and a trailing comma such as "1,2," are both rejected.
    // "0,3,1" with a count of 3 gives {0,3,1}.
    std::vector<int> out;
    while (true) {
        const auto comma = text.find(',');
        const auto value = parseInt(text.substr(0, comma));
        if (!value) {
            return std::nullopt;
        }
        out.push_back(*value);
        if (comma == std::string_view::npos) {
            break;
        }
        text.remove_prefix(comma + 1);
    }
    if (out.size() != count) {
        return std::nullopt;
    }
    return out;
}

// False for an empty set. An empty prefix in the set matches every line.
bool startsWithAny(const std::string& line, const std::set<std::string>& prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](const std::string& p) { return line.starts_with(p); });
}

std::vector<std::uint8_t> bytesOf(const std::string& s) {
    return {s.begin(), s.end()};
}

bool validProcessor(int p) {
    return p == InstProcessor || p == EffectProcessor;
}

bool fitsInt16(int v) {
    return v >= std::numeric_limits<std::int16_t>::min() &&
           v <= std::numeric_limits<std::int16_t>::max();
}

bool isKnownProjectId(std::uint32_t id) {
    return id == INIT_PROJECT_ID || id == INIT_PROJECT_ID2 || id == INIT_PROJECT_IDR ||
           id == INIT_PROJECT_IDX;
}

} // namespace

// Starts from the built project and loads both edit buffers from the entry that the image marks as
// selected.
SimState::SimState() : image_(initialProjectImage()) {
    selectEntry(readS16(image_, ImageCurrentGroup), readS16(image_, ImageCurrentEntry));
}

SimReply SimState::text(const std::string& body) const {
    return SimReply{bytesOf(body)};
}

SimReply SimState::status(const std::string& value) const {
    return text(value + "\r\n");
}

// Edit commands are refused only while the requireEditMode fault is set and the mode is not 1.
bool SimState::editCommandAllowed() const {
    return !faults_.requireEditMode || mode_ == 1;
}

SimReply SimState::handleCommand(const std::string& line) {
    // Lines without the vM prefix, and lines matching a silentOn prefix, get an empty reply,
    // meaning nothing is sent.
    if (!line.starts_with("vM") || startsWithAny(line, faults_.silentOn)) {
        return {};
    }
    SimReply reply;
    bool overridden = false;
    // The first matching statusOn prefix, in the container's order, replaces the whole answer and
    // the command then changes no state.
    for (const auto& [prefix, value] : faults_.statusOn) {
        if (line.starts_with(prefix)) {
            reply = status(value);
            overridden = true;
            break;
        }
    }
    // The head is everything before the first colon and the arguments are everything after it. A
    // line with no colon has empty arguments.
    const auto colon = line.find(':');
    const std::string head = line.substr(0, colon);
    const std::string_view args =
        colon == std::string::npos ? std::string_view{} : std::string_view(line).substr(colon + 1);

    if (overridden) {
        // A forced acceptance of an upload request still takes the packet that follows.
        const auto a = parseArgs(args, head == "vME7" ? 3 : 1);
        // The packet is expected only when the forced status is exactly "0". vME7 still needs
        // three arguments and a valid processor, and vME9 needs exactly one numeric argument here,
        // unlike the normal vME9 path.
        if (reply.bytes == bytesOf("0\r\n") && a) {
            if (head == "vME7" && validProcessor((*a)[0])) {
                reply.expectUpload = UploadKind::EditBuffer;
                reply.uploadProcessor = (*a)[0];
            } else if (head == "vME9") {
                reply.expectUpload = UploadKind::Project;
            }
        }
    } else if (head.size() == 4 && head[2] == 'E' && !editCommandAllowed()) {
        reply = status("1");
    } else if (head == "vME0") {
        // Arguments that do not parse become an empty vector, which each handler rejects with "1".
        reply = selectGroup(parseArgs(args, 3).value_or(std::vector<int>{}));
    } else if (head == "vME1") {
        reply = writeGroup(parseArgs(args, 4).value_or(std::vector<int>{}));
    } else if (head == "vME2") {
        reply = changeToneNum(parseArgs(args, 3).value_or(std::vector<int>{}));
    } else if (head == "vME3") {
        reply = changeParam(parseArgs(args, 4).value_or(std::vector<int>{}));
    } else if (head == "vME4") {
        reply = changeName(std::string(args));
    } else if (head == "vME5") {
        reply = writeEditBuffToProject(parseArgs(args, 3).value_or(std::vector<int>{}));
    } else if (head == "vME6") {
        const auto a = parseArgs(args, 3);
        // Without a valid processor and a flag of 2, vME6 gets no answer at all rather than "1".
        if (a && validProcessor((*a)[0]) && (*a)[1] == 2) {
            reply = editBufferText((*a)[0]);
        }
    } else if (head == "vME7") {
        const auto a = parseArgs(args, 3);
        // Only flag 0 accepts the upload. The next bytes on the line are then taken as an
        // edit-buffer packet for that processor.
        if (a && validProcessor((*a)[0]) && (*a)[1] == 0) {
            reply = status("0");
            reply.expectUpload = UploadKind::EditBuffer;
            reply.uploadProcessor = (*a)[0];
        } else {
            reply = status("1");
        }
    } else if (head == "vME8") {
        const auto a = parseArgs(args, 2);
        // The first argument must be 0; otherwise there is no reply.
        if (a && (*a)[0] == 0) {
            reply = projectDownload();
        }
    } else if (head == "vME9") {
        // Accepted whatever the arguments are.
        reply = status("0");
        reply.expectUpload = UploadKind::Project;
    } else if (head == "vMS1") {
        reply = modeSwitch(parseArgs(args, 1).value_or(std::vector<int>{}));
    } else if (line == "vMG0") {
        reply = text(std::string(VersionText) + "\r\n");
    } else if (line == "vMG1") {
        reply = status(std::to_string(mode_));
    } else if (line == "vMG8" || line == "vMG9") {
        // The readings are taken at the moment the command is handled, so polling twice gives
        // values that may differ.
        const auto now = SimMeters::Clock::now();
        const auto values = line == "vMG8" ? meters_.peakLevels(now) : meters_.pressures(now);
        std::string body;
        // For example "3,0,3,3\r\n" for the four peaks or "7,12\r\n" for the two pressures.
        for (std::size_t i = 0; i < values.size(); ++i) {
            body += (i ? "," : "") + std::to_string(values[i]);
        }
        reply = text(body + "\r\n");
    } else if (line == "vMGA") {
        const auto info = currentInfo();
        reply = text(std::to_string(info.mGrp) + "," + std::to_string(info.mNum) + "," +
                     std::to_string(info.mMax) + "," + std::to_string(info.instNum) + "," +
                     std::to_string(info.effectNum) + "\r\n");
    } else if (line == "vMGB") {
        reply = text(editBuffers_.instToneData.name + "\r\n" + editBuffers_.effectToneData.name +
                     "\r\n");
    } else if (head == "vMGD") {
        // The reply is "Gmax:n" followed by n lines of "inst,effect". A group outside
        // 0..DspMemoryGrp-1 gets no reply.
        const auto g = parseInt(args);
        if (g && *g >= 0 && *g < DspMemoryGrp) {
            const auto list = group(*g);
            std::string body = "Gmax:" + std::to_string(list.gMax) + "\r\n";
            for (std::size_t e = 0; e < list.instNum.size(); ++e) {
                body += std::to_string(list.instNum[e]) + "," + std::to_string(list.effectNum[e]) +
                        "\r\n";
            }
            reply = text(body);
        }
    } else if (head == "vMGE") {
        const auto p = parseInt(args);
        if (p && validProcessor(*p)) {
            std::string body;
            // One stored name per slot, one per line, read from the project image rather than the
            // edit buffers.
            for (int k = 0; k < Dsp1PatchNum; ++k) {
                body += storedTone(*p, k).name + "\r\n";
            }
            reply = text(body);
        }
    }
    // Hang-up and die faults fire only when something is actually sent, which includes forced
    // statuses, so a silenced or unanswered command never triggers them.
    reply.hangUp = !reply.bytes.empty() && startsWithAny(line, faults_.hangUpOn);
    reply.die = !reply.bytes.empty() && startsWithAny(line, faults_.dieOn);
    return reply;
}

SimReply SimState::selectGroup(const std::vector<int>& a) {
    // The entry bound uses max(1, count), so entry 0 can still be selected in an empty group.
    if (a.size() != 3 || a[0] < 0 || a[0] >= DspMemoryGrp || a[1] < 0 ||
        a[1] >= std::max(1, groupCount(a[0]))) {
        return status("1");
    }
    selectEntry(a[0], a[1]);
    return status("0");
}

SimReply SimState::writeGroup(const std::vector<int>& a) {
    if (a.size() != 4 || a[0] < 0 || a[0] >= DspMemoryGrp || a[1] < 0 || a[1] >= DspMemoryNum ||
        a[2] < 1 || a[2] > DspMemoryNum) {
        return status("1");
    }
    // Stores the currently selected tone numbers into the entry and sets the group's count to
    // 1..40. The entry may lie beyond the new count.
    setGroupEntry(a[0], a[1], instNum_, effectNum_);
    setGroupCount(a[0], a[2]);
    // Keeps the selection inside the shrunken group: mNum 10 with a new count of 4 becomes 3. The
    // edit buffers are not reloaded.
    if (a[0] == mGrp_ && mNum_ >= a[2]) {
        mNum_ = a[2] - 1;
    }
    return status("0");
}

SimReply SimState::changeToneNum(const std::vector<int>& a) {
    if (a.size() != 3 || !validProcessor(a[0]) || a[1] < 0 || a[1] >= Dsp1PatchNum) {
        return status("1");
    }
    // Replaces the edit buffer with the stored tone, so unsaved edits to that processor's buffer
    // are lost.
    loadTone(a[0], a[1]);
    return status("0");
}

SimReply SimState::changeParam(const std::vector<int>& a) {
    if (a.size() != 4 || !validProcessor(a[0]) || !fitsInt16(a[2])) {
        return status("1");
    }
    auto& tone = buffer(a[0]);
    // The index is bounded by the current buffer's parameter count, which depends on its
    // algorithm.
    if (a[1] < 0 || a[1] >= static_cast<int>(tone.pVal.size())) {
        return status("1");
    }
    tone.pVal[static_cast<std::size_t>(a[1])] = static_cast<std::int16_t>(a[2]);
    return status("0");
}

SimReply SimState::changeName(const std::string& args) {
    // processor "," flag "," name: the name may itself hold commas.
    const auto first = args.find(',');
    // The flag between the two commas is skipped, not parsed. For example "0,1,My,Tone" sets
    // processor 0's name to "My,Tone".
    const auto second = first == std::string::npos ? first : args.find(',', first + 1);
    if (second == std::string::npos) {
        return status("1");
    }
    const auto p = parseInt(std::string_view(args).substr(0, first));
    const std::string name = args.substr(second + 1);
    // The length is counted in bytes, not characters. An empty name is accepted.
    if (!p || !validProcessor(*p) || name.size() > static_cast<std::size_t>(ToneNameBytes) ||
        !isValidUtf8(name) || name.find('\0') != std::string::npos) {
        return status("1");
    }
    buffer(*p).name = name;
    return status("0");
}

SimReply SimState::writeEditBuffToProject(const std::vector<int>& a) {
    if (a.size() != 3 || !validProcessor(a[0]) || a[1] < 0 || a[1] >= Dsp1PatchNum) {
        return status("1");
    }
    const int area = a[0] == InstProcessor ? ImageInstArea : ImageEffectArea;
    const auto slot = toneSlot(buffer(a[0]));
    // Writes into the image at area + DspPatchSize * slot without resealing; projectImage reseals
    // the copy it hands out.
    std::copy(slot.begin(), slot.end(), image_.begin() + area + DspPatchSize * a[1]);
    (a[0] == InstProcessor ? instNum_ : effectNum_) = a[1];
    return status("0");
}

SimReply SimState::editBufferText(int processor) const {
    const auto& tone =
        processor == InstProcessor ? editBuffers_.instToneData : editBuffers_.effectToneData;
    // Lines are algo, name, pNum, the parameters each followed by a comma (so there is a trailing
    // comma), and then the 16-bit byte sum of the tone image.
    std::string body = std::to_string(tone.algo) + "\r\n" + tone.name + "\r\n" +
                       std::to_string(tone.pNum) + "\r\n";
    for (auto v : tone.pVal) {
        body += std::to_string(v) + ",";
    }
    std::uint16_t sum = byteSum16(toneImage(tone));
    if (faults_.corruptEditBuffChecksum) {
        // The corruption fault adds one with wrap-around, so a sum of 65535 is sent as 0.
        sum = static_cast<std::uint16_t>(sum + 1);
    }
    body += "\r\n" + std::to_string(sum) + "\r\n";
    return text(body);
}

SimReply SimState::projectDownload() const {
    auto packet = projectPacket(projectImage());
    if (faults_.flipDownloadBit) {
        // Flips one bit in the encoded download, at ImageInstArea + 2 within the literal image
        // data, so that the editor's checksum check should fail.
        flipLiteralBit(packet, ImageInstArea + 2);
    }
    return SimReply{packet};
}

SimReply SimState::modeSwitch(const std::vector<int>& a) {
    // Switching is possible only from modes 0, 1 or 9, and only to 0 or 1. Any other, busy mode
    // answers "1".
    const bool switchable = mode_ == 0 || mode_ == 1 || mode_ == 9;
    if (a.size() != 1 || (a[0] != 0 && a[0] != 1) || !switchable) {
        return status("1");
    }
    mode_ = a[0];
    return status("0");
}

SimReply SimState::handlePacket(UploadKind kind, int processor,
                                const std::vector<std::uint8_t>& packet) {
    // Any packet that does not fit the expected shape ends as a data-size error, including one
    // whose checksum matches but whose tone does not parse.
    int result = UploadDataSizeErr;
    if (kind == UploadKind::EditBuffer && packet.size() >= 2 + ToneHeaderSize + 2) {
        // The layout is two leading bytes, then the tone image, then its 16-bit byte sum in the
        // last two bytes. Only the bytes in between are summed.
        const std::span<const std::uint8_t> image(packet.data() + 2, packet.size() - 4);
        const std::uint16_t sent = readU16(packet, packet.size() - 2);
        const int algo = readS16(image, 0);
        const int pNum = readS16(image, 22);
        // Inst tones must use algorithm 0 with InstParamCount parameters; Effect tones take their
        // count from the algorithm. The image length must then be exactly the header plus two
        // bytes per parameter.
        const int expected =
            processor == InstProcessor ? (algo == 0 ? InstParamCount : -1) : effectParamCount(algo);
        if (pNum == expected &&
            image.size() == static_cast<std::size_t>(ToneHeaderSize + 2 * pNum)) {
            std::vector<std::uint8_t> slot(image.begin(), image.end());
            // Padding with zeros to a full slot lets the slot parser read a short upload.
            slot.resize(DspPatchSize, 0);
            auto tone = parseToneImage(slot);
            if (byteSum16(image) != sent) {
                result = UploadCheckSumErr;
            } else if (tone) {
                tone->name = displayName(tone->name);
                // A forced non-OK final status leaves the buffer unchanged while still reporting
                // that status. The noFinalStatus fault, by contrast, still applies the upload but
                // sends nothing.
                if (faults_.uploadFinalStatus.value_or(UploadOK) == UploadOK) {
                    buffer(processor) = *tone;
                }
                result = UploadOK;
            }
        }
    } else if (kind == UploadKind::Project && packet.size() > 2) {
        // The first two bytes are skipped. The rest must decode to a full-size image carrying a
        // known project ID, or the result stays a data-size error.
        const auto image = decodeProjectStream(std::span<const std::uint8_t>(packet).subspan(2));
        if (image && image->size() == static_cast<std::size_t>(ProjectImageBytes) &&
            isKnownProjectId(readU32(*image, 0))) {
            const auto stored = readU32(*image, ImageChecksum);
            if (stored != byteSum32(std::span<const std::uint8_t>(*image).first(ImageChecksum))) {
                result = UploadCheckSumErr;
            } else {
                if (faults_.uploadFinalStatus.value_or(UploadOK) == UploadOK) {
                    loadProjectImage(*image);
                }
                result = UploadOK;
            }
        }
    }
    if (faults_.noFinalStatus) {
        return {};
    }
    return status(std::to_string(faults_.uploadFinalStatus.value_or(result)));
}

SimReply SimState::uploadTimedOut() const {
    // The status sent when an expected upload never completes.
    return status(std::to_string(UploadTimeout));
}

std::vector<std::uint8_t> SimState::projectImage() const {
    // A copy carrying the live selection, with its checksum recomputed, so that unsealed edits
    // made to image_ still yield a consistent image.
    auto image = image_;
    std::span<std::uint8_t> bytes(image);
    writeU16(bytes, ImageCurrentGroup, static_cast<std::uint16_t>(mGrp_));
    writeU16(bytes, ImageCurrentEntry, static_cast<std::uint16_t>(mNum_));
    sealProjectImage(image);
    return image;
}

// A wrong size is refused and leaves the state untouched. An out-of-range stored group falls back
// to 0, for example group 9 becomes 0, and so does an out-of-range entry. The edit buffers are
// then reloaded from that entry.
bool SimState::loadProjectImage(const std::vector<std::uint8_t>& image) {
    if (image.size() != static_cast<std::size_t>(ProjectImageBytes)) {
        return false;
    }
    image_ = image;
    int g = readS16(image_, ImageCurrentGroup);
    if (g < 0 || g >= DspMemoryGrp) {
        g = 0;
    }
    int e = readS16(image_, ImageCurrentEntry);
    if (e < 0 || e >= std::max(1, groupCount(g))) {
        e = 0;
    }
    selectEntry(g, e);
    return true;
}

CurrentToneInfo SimState::currentInfo() const {
    CurrentToneInfo info;
    info.mGrp = static_cast<std::int16_t>(mGrp_);
    info.mNum = static_cast<std::int16_t>(mNum_);
    // mMax reports the clamped count, never the raw stored value.
    info.mMax = static_cast<std::int16_t>(groupCount(mGrp_));
    info.instNum = static_cast<std::int16_t>(instNum_);
    info.effectNum = static_cast<std::int16_t>(effectNum_);
    info.toneName = {editBuffers_.instToneData.name, editBuffers_.effectToneData.name};
    return info;
}

ProjectToneData SimState::storedTone(int processor, int slot) const {
    const int area = processor == InstProcessor ? ImageInstArea : ImageEffectArea;
    // A slot that does not parse yields a default-constructed tone rather than failing.
    const auto tone = parseToneImage(
        std::span<const std::uint8_t>(image_).subspan(area + DspPatchSize * slot, DspPatchSize));
    if (!tone) {
        return ProjectToneData{};
    }
    auto out = *tone;
    out.name = displayName(out.name);
    return out;
}

ProjectGrpList SimState::group(int g) const {
    ProjectGrpList list;
    const int count = groupCount(g);
    list.gMax = static_cast<std::int16_t>(count);
    for (int e = 0; e < count; ++e) {
        const auto [inst, effect] = groupEntry(g, e);
        list.instNum.push_back(static_cast<std::int16_t>(inst));
        list.effectNum.push_back(static_cast<std::int16_t>(effect));
    }
    return list;
}

ProjectToneData& SimState::buffer(int processor) {
    // Any value other than InstProcessor selects the Effect buffer, so callers check the processor
    // first.
    return processor == InstProcessor ? editBuffers_.instToneData : editBuffers_.effectToneData;
}

void SimState::loadTone(int processor, int slot) {
    // An out-of-range slot, such as one from a damaged group table, leaves both the buffer and the
    // tone number as they were.
    if (slot < 0 || slot >= Dsp1PatchNum) {
        return;
    }
    buffer(processor) = storedTone(processor, slot);
    (processor == InstProcessor ? instNum_ : effectNum_) = slot;
}

void SimState::selectEntry(int g, int e) {
    mGrp_ = g;
    mNum_ = e;
    // The selection is recorded before the tones are loaded, even if the entry's tone numbers turn
    // out to be unusable.
    const auto [inst, effect] = groupEntry(g, e);
    loadTone(InstProcessor, inst);
    loadTone(EffectProcessor, effect);
}

// The stored count held within 0..40, so that a damaged image never sends a lookup past the
// group table.
int SimState::groupCount(int g) const {
    // The count is read as signed, so a stored 0xFFFF reads as -1 and is shown as 0.
    return std::clamp<int>(readS16(image_, ImageGroupCounts + 2 * g), 0, DspMemoryNum);
}

void SimState::setGroupCount(int g, int count) {
    // Writes the raw count without any range check or reseal; writeGroup has already checked
    // 1..40.
    writeU16(image_, ImageGroupCounts + 2 * g, static_cast<std::uint16_t>(count));
}

std::pair<int, int> SimState::groupEntry(int g, int e) const {
    // Each group takes 160 bytes: 40 entries of 4 bytes, the Inst number and then the Effect
    // number. Group 2, entry 3 lies at 30784 + 320 + 12 = 31116.
    const int at = ImageGroupTable + 160 * g + 4 * e;
    return {readS16(image_, at), readS16(image_, at + 2)};
}

void SimState::setGroupEntry(int g, int e, int inst, int effect) {
    const int at = ImageGroupTable + 160 * g + 4 * e;
    writeU16(image_, at, static_cast<std::uint16_t>(inst));
    writeU16(image_, at + 2, static_cast<std::uint16_t>(effect));
}

} // namespace vimbal::sim
