// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/lzss.h"
#include "pty_client.h"
#include "sim/sim_instrument.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <numeric>
#include <set>
#include <thread>

using namespace vimbal;
using namespace vimbal::sim;

namespace {

// Starts from default faults with the upload wait cut to 300 ms, so a missing packet resolves
// fast. The caller's change is applied last and may override that wait.
template <class Change> SimFaults faultsWith(Change change) {
    SimFaults faults;
    faults.uploadTimeout = std::chrono::milliseconds(300);
    change(faults);
    return faults;
}

// Default options with the same 300 ms upload wait. The no-packet case and the timeout test depend
// on this being well under the 2 s first-byte wait they read with.
SimOptions quickOptions() {
    SimOptions options;
    options.faults.uploadTimeout = std::chrono::milliseconds(300);
    return options;
}

// Starts the simulator and opens a raw client on its path. Failures are recorded with EXPECT
// rather than ASSERT, so the test body still runs. The client is declared after the simulator, so
// it is destroyed first and its descriptor is closed before the simulator goes away.
struct Running {
    explicit Running(SimOptions options = quickOptions()) : sim(std::move(options)) {
        EXPECT_TRUE(sim.start()) << sim.lastError();
        client = std::make_unique<PtyClient>(sim.path());
        EXPECT_TRUE(client->isOpen());
    }
    SimInstrument sim;
    std::unique_ptr<PtyClient> client;
};

// Writes the low byte first. For example, 300 (0x012C) becomes 0x2C, 0x01. A negative value such
// as -120 is masked to its two's-complement bytes 0x88, 0xFF.
void put16(std::vector<std::uint8_t>& out, int v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// An edit-buffer upload packet laid out by hand: length, algo, 20-byte name, pNum, values, sum.
std::vector<std::uint8_t> uploadPacket(int algo, const std::string& name,
                                       const std::vector<int>& values, int sumAdjust = 0) {
    // The image holds the 2-byte algorithm, then the name padded with zeros to the 22-byte mark (a
    // name over 20 characters is cut), then the 2-byte count and the 2-byte values.
    std::vector<std::uint8_t> image;
    put16(image, algo);
    image.insert(image.end(), name.begin(), name.end());
    image.resize(22, 0);
    put16(image, static_cast<int>(values.size()));
    for (int v : values) {
        put16(image, v);
    }
    // The sum adds every image byte as an unsigned value. `sumAdjust` lets a case send a
    // deliberately wrong sum, and only the low 16 bits are sent.
    int sum = std::accumulate(image.begin(), image.end(), 0) + sumAdjust;
    std::vector<std::uint8_t> packet;
    // The length counts the image plus its 2-byte sum but not itself. For Delay: 2 + 20 + 2 + 26 ×
    // 2 = 76 image bytes, so the field is 78 and the packet is 80 bytes.
    put16(packet, static_cast<int>(image.size()) + 2);
    packet.insert(packet.end(), image.begin(), image.end());
    put16(packet, sum & 0xFFFF);
    return packet;
}

// Twenty-six values, which is the count the Delay packet declares. The accepted upload case
// compares the effect buffer's values to this list.
const std::vector<int> DelayValues = {0,   2500, 3000, 70, 80, 100, 50, 100,  10, 0, 180, 0,   50,
                                      100, 100,  1,    0,  0,  70,  0,  -120, 10, 1, 50,  300, 0};

// Plain byte sum of the first `count` bytes, which wraps at 32 bits; `count` must not exceed the
// vector's size.
std::uint32_t sum32(const std::vector<std::uint8_t>& bytes, std::size_t count) {
    return std::accumulate(bytes.begin(), bytes.begin() + static_cast<long>(count),
                           std::uint32_t{0});
}

// Stores the 32-bit sum of bytes 0..32507 low byte first in the image's last four bytes
// (32508..32511). Tests call this after editing an image so its stored sum matches again.
void seal(std::vector<std::uint8_t>& image) {
    const std::uint32_t sum = sum32(image, 32508);
    for (int i = 0; i < 4; ++i) {
        image[32508 + i] = static_cast<std::uint8_t>(sum >> (8 * i));
    }
}

} // namespace

// One request/reply case. Each case runs against a fresh simulator, so state set by `before`
// commands never leaks into another case.
struct ExchangeCase {
    const char* name;
    std::vector<std::string> before; // commands sent first, replies ignored
    std::string command;
    std::string reply;
};

class SimExchange : public ::testing::TestWithParam<ExchangeCase> {};

// Replies to the setup commands are read and dropped, so only the reply to `command` is compared.
TEST_P(SimExchange, AnswersWithTheDocumentedText) {
    Running r;
    for (const auto& c : GetParam().before) {
        r.client->exchange(c);
    }
    EXPECT_EQ(r.client->exchange(GetParam().command), GetParam().reply);
}

// Group g entry e of the starting project plays Inst (10g+e) % 80 and Effect (7g+e) % 80;
// groups hold 8, 12, 16, 20, 4, 10, 40 and 1 entries; tone k >= 20 repeats factory tone k % 20
// with "-2", "-3", "-4" after its name.
INSTANTIATE_TEST_SUITE_P(
    Commands, SimExchange,
    ::testing::Values(
        ExchangeCase{"Version", {}, "vMG0\r\n", "VER.1.02-SIM\r\n"},
        ExchangeCase{"ModeAtStart", {}, "vMG1\r\n", "0\r\n"},
        ExchangeCase{"ModeAfterSwitch", {"vMS1:1\r\n"}, "vMG1\r\n", "1\r\n"},
        ExchangeCase{"ModeSwitchBadValue", {}, "vMS1:3\r\n", "1\r\n"},
        ExchangeCase{"Selection", {}, "vMGA\r\n", "0,0,8,0,0\r\n"},
        ExchangeCase{"Names", {}, "vMGB\r\n", "Snare Drum\r\nReverb\r\n"},
        ExchangeCase{"SelectGroup", {"vME0:2,5,1\r\n"}, "vMGA\r\n", "2,5,16,25,19\r\n"},
        ExchangeCase{"SelectGroupNames",
                     {"vME0:2,5,1\r\n"},
                     "vMGB\r\n",
                     "X-TR COWBEL-2\r\nSpaceZPanDly\r\n"},
        ExchangeCase{"SelectGroupOutOfRange", {}, "vME0:8,0,1\r\n", "1\r\n"},
        ExchangeCase{"SelectEntryPastCount", {}, "vME0:7,1,1\r\n", "1\r\n"},
        ExchangeCase{
            "ChangeToneNum", {"vME2:1,12,0\r\n"}, "vMGB\r\n", "Snare Drum\r\nLong Reverb\r\n"},
        ExchangeCase{"ChangeToneNumInfo", {"vME2:0,41,1\r\n"}, "vMGA\r\n", "0,0,8,41,0\r\n"},
        ExchangeCase{"WriteGroupStoresCurrentPair",
                     {"vME2:0,41,1\r\n", "vME2:1,7,1\r\n", "vME1:4,4,5,0\r\n"},
                     "vMGD:4\r\n",
                     "Gmax:5\r\n40,28\r\n41,29\r\n42,30\r\n43,31\r\n41,7\r\n"},
        ExchangeCase{"GroupList", {}, "vMGD:7\r\n", "Gmax:1\r\n70,49\r\n"},
        ExchangeCase{"Rename", {"vME4:0,1,Tom, Low\r\n"}, "vMGB\r\n", "Tom, Low\r\nReverb\r\n"},
        ExchangeCase{"RenameTooLong", {}, "vME4:1,1,abcdefghijklmnopqrstu\r\n", "1\r\n"},
        ExchangeCase{"WriteEditBufferToSlot",
                     {"vME4:1,1,Mine\r\n", "vME5:1,79,1\r\n", "vME2:1,3,1\r\n", "vME2:1,79,1\r\n"},
                     "vMGB\r\n",
                     "Snare Drum\r\nMine\r\n"},
        ExchangeCase{"ParamWithBlankAfterFirstComma", {}, "vME3:0, 55,-3,1\r\n", "0\r\n"},
        ExchangeCase{"ParamIndexPastTone", {}, "vME3:1, 23,5,1\r\n", "1\r\n"},
        ExchangeCase{"UnknownCommandIsSilent", {}, "vMZZ\r\n", ""},
        ExchangeCase{"NoiseIsSilent", {}, "hello\r\n", ""}),
    [](const auto& info) { return info.param.name; });

// The reply is algorithm, name, parameter count, the values each followed by a comma, then the
// decimal byte sum of the tone's binary form.
TEST(SimInstrument, EditBufferTextCarriesTheToneAndItsByteSum) {
    Running r;
    // Reverb: algo 1 (1) + "Reverb" (82+101+118+101+114+98 = 614) + pNum 23 (23) + values:
    // 832 for the small positive ones, -120 = FF88 (136+255), 10+1+50, 300 = 012C (44+1).
    const std::string reverb = "1\r\nReverb\r\n23\r\n"
                               "21,50,40,20,100,100,0,100,50,100,0,50,100,100,1,0,0,-120,10,1,50,"
                               "300,0,\r\n1967\r\n";
    EXPECT_EQ(r.client->exchange("vME6:1,2,1\r\n"), reverb);

    // Faults can be changed while running. With this one the sum is one higher, so the last six
    // characters "1967\r\n" are swapped for "1968\r\n".
    r.sim.setFaults(faultsWith([](SimFaults& f) { f.corruptEditBuffChecksum = true; }));
    EXPECT_EQ(r.client->exchange("vME6:1,2,1\r\n"),
              reverb.substr(0, reverb.size() - 6) + "1968\r\n");
}

TEST(SimInstrument, ParameterChangeReachesTheEditBuffer) {
    Running r;
    // The blank after the first comma is accepted. The `0` before it picks the instrument buffer,
    // and parameter 55 becomes -3.
    ASSERT_EQ(r.client->exchange("vME3:0, 55,-3,1\r\n"), "0\r\n");
    EXPECT_EQ(r.sim.editBuffers().instToneData.pVal[55], -3);
    const std::string text = r.client->exchange("vME6:0,2,1\r\n");
    EXPECT_NE(text.find(",64,-3,80,"), std::string::npos) << text; // positions 54..56
}

// `packet` is sent only after the request is accepted, and an empty one means nothing is sent.
// `finalStatus` is the second reply. `applied` picks whether the effect buffer must now hold Delay
// or both buffers must be unchanged.
struct UploadCase {
    const char* name;
    std::string request;
    std::vector<std::uint8_t> packet;
    std::string finalStatus;
    bool applied;
};

class SimEditBufferUpload : public ::testing::TestWithParam<UploadCase> {};

// Takes a snapshot of both edit buffers so a refused packet can be shown to change nothing.
TEST_P(SimEditBufferUpload, ChecksThePacketAndAnswersItsStatus) {
    Running r;
    const auto before = r.sim.editBuffers();
    ASSERT_EQ(r.client->exchange(GetParam().request), "0\r\n");
    if (!GetParam().packet.empty()) {
        r.client->sendBytes(GetParam().packet);
    }
    // Waits up to 2 s for the status to begin, because in the no-packet case it only comes after
    // the 300 ms upload wait runs out.
    EXPECT_EQ(r.client->readText(std::chrono::seconds(2)), GetParam().finalStatus);
    const auto after = r.sim.editBuffers();
    if (GetParam().applied) {
        EXPECT_EQ(after.effectToneData.name, "Delay");
        EXPECT_EQ(after.effectToneData.algo, 2);
        EXPECT_EQ(
            std::vector<int>(after.effectToneData.pVal.begin(), after.effectToneData.pVal.end()),
            DelayValues);
    } else {
        EXPECT_EQ(after, before);
    }
}

// WrongSum adds one to the checksum and gets 3. Algorithm 1 carries 23 parameters (see the
// edit-buffer text test), so 26 values under it get 2. Sending an effect into the instrument
// buffer (vME7:0) gets 2. No packet gets 1.
INSTANTIATE_TEST_SUITE_P(
    Packets, SimEditBufferUpload,
    ::testing::Values(UploadCase{"Accepted", "vME7:1,0,1\r\n",
                                 uploadPacket(2, "Delay", DelayValues), "0\r\n", true},
                      UploadCase{"WrongSum", "vME7:1,0,1\r\n",
                                 uploadPacket(2, "Delay", DelayValues, 1), "3\r\n", false},
                      UploadCase{"CountNotTheAlgorithms", "vME7:1,0,1\r\n",
                                 uploadPacket(1, "Delay", DelayValues), "2\r\n", false},
                      UploadCase{"EffectIntoInstBuffer", "vME7:0,0,1\r\n",
                                 uploadPacket(2, "Delay", DelayValues), "2\r\n", false},
                      UploadCase{"NeverArrives", "vME7:1,0,1\r\n", {}, "1\r\n", false}),
    [](const auto& info) { return info.param.name; });

// The 80-byte packet goes out in four 20-byte pieces, each after a 150 ms pause. The whole upload
// spans 600 ms, twice the wait, but no gap reaches 300 ms. It passes only if each received byte
// restarts the timer.
TEST(SimInstrument, UploadTimeoutCountsFromTheLastByteReceived) {
    Running r; // the packet is awaited 300 ms
    ASSERT_EQ(r.client->exchange("vME7:1,0,1\r\n"), "0\r\n");
    const auto packet = uploadPacket(2, "Delay", DelayValues);
    for (std::size_t at = 0; at < packet.size(); at += 20) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150)); // 600 ms in all
        r.client->sendBytes({packet.begin() + static_cast<long>(at),
                             packet.begin() + static_cast<long>(std::min(at + 20, packet.size()))});
    }
    EXPECT_EQ(r.client->readText(std::chrono::seconds(2)), "0\r\n");
    EXPECT_EQ(r.sim.editBuffers().effectToneData.name, "Delay");
}

// 80 = 2 length bytes + 76 image bytes + 2 sum bytes, and the length field is 78 stored low byte
// first.
TEST(SimInstrument, UploadPacketOfADelayToneIs80Bytes) {
    // Guards the hand-made packet the upload cases rely on.
    const auto packet = uploadPacket(2, "Delay", DelayValues);
    ASSERT_EQ(packet.size(), 80u);
    EXPECT_EQ(packet[0], 78);
    EXPECT_EQ(packet[1], 0);
}

// `readBytes` keeps reading until the line has been quiet for 0.1 s, so the whole compressed
// download arrives in one call.
TEST(SimInstrument, ProjectDownloadIsTheImageAndUploadReplacesIt) {
    Running r;
    r.client->send("vME8:0,1\r\n");
    const auto packet = r.client->readBytes();
    ASSERT_GT(packet.size(), 14u);
    // Little-endian length of the compressed stream that follows; it does not count its own two
    // bytes.
    const std::size_t length = packet[0] | (packet[1] << 8);
    EXPECT_EQ(length, packet.size() - 2);
    // Decompresses with a 32768-byte output limit; the project image itself is 32512 bytes.
    const auto image = lzssDecompress(std::span(packet).subspan(2), 32768);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->size(), 32512u);
    EXPECT_EQ(*image, r.sim.projectImage());
    EXPECT_EQ(std::vector<std::uint8_t>(image->begin(), image->begin() + 4),
              (std::vector<std::uint8_t>{0x08, 0x05, 0x17, 0x20}));
    // The image carries its own seal: the stored 32-bit value equals the byte sum of everything
    // before it, the rule `seal()` applies.
    EXPECT_EQ(sum32(*image, 32508), (*image)[32508] | ((*image)[32509] << 8) |
                                        ((*image)[32510] << 16) |
                                        (static_cast<std::uint32_t>((*image)[32511]) << 24));
    // Inst slot 20 starts at 64 + 20 * 192: algo 0, then its name.
    EXPECT_EQ(std::string(image->begin() + 3906, image->begin() + 3918), "Snare Drum-2");

    // Effect slots follow the 80 instrument slots: 64 + 80 × 192 = 15424. Effect slot 3 therefore
    // starts at 16000 and its name at 16002. The 20-byte field is zeroed first so no tail of the
    // old name remains.
    auto changed = *image;
    const std::string name = "Changed";
    std::fill(changed.begin() + 15424 + 3 * 192 + 2, changed.begin() + 15424 + 3 * 192 + 22, 0);
    std::copy(name.begin(), name.end(), changed.begin() + 15424 + 3 * 192 + 2);
    changed[32064] = 1; // current group B-, entry 2
    changed[32066] = 2;
    // Without resealing, the edited image would fail its sum just as the damaged copy does below.
    seal(changed);

    // Compresses the image, prefixes the 16-bit stream length, and sends it after vME9:1 is
    // accepted. It returns the final status line.
    auto sendProject = [&](const std::vector<std::uint8_t>& img) {
        const auto stream = lzssCompress(img);
        std::vector<std::uint8_t> out;
        put16(out, static_cast<int>(stream->size()));
        out.insert(out.end(), stream->begin(), stream->end());
        EXPECT_EQ(r.client->exchange("vME9:1\r\n"), "0\r\n");
        r.client->sendBytes(out);
        return r.client->readText();
    };

    // One byte is flipped after sealing, so the sum no longer matches. The upload gets 3 and the
    // stored image stays as it was.
    auto damaged = changed;
    damaged[32100] ^= 0xFF;
    EXPECT_EQ(sendProject(damaged), "3\r\n");
    EXPECT_EQ(r.sim.projectImage(), *image);

    EXPECT_EQ(sendProject(changed), "0\r\n");
    EXPECT_EQ(r.sim.projectImage(), changed);
    EXPECT_EQ(r.sim.storedTone(EffectProcessor, 3).name, "Changed");
    // Group 1 entry 2 under the starting project gives Inst (10 + 2) % 80 = 12 and Effect (7 + 2)
    // % 80 = 9, and group 1 holds 12 entries. The reply is therefore group, entry, count, inst,
    // effect: 1,2,12,12,9.
    EXPECT_EQ(r.client->exchange("vMGA\r\n"), "1,2,12,12,9\r\n");
}

// The damaged download still decodes to a whole image; one bit of one byte differs, with the
// stored sum left as it was.
TEST(SimInstrument, FlippedDownloadBitDamagesOneBitOfTheImage) {
    // Only the download is damaged; the simulator's stored image stays correct and serves as the
    // reference.
    SimOptions options = quickOptions();
    options.faults.flipDownloadBit = true;
    Running r(options);
    r.client->send("vME8:0,1\r\n");
    const auto packet = r.client->readBytes();
    ASSERT_GT(packet.size(), 14u);
    const auto image = lzssDecompress(std::span(packet).subspan(2), 32768);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->size(), 32512u);
    const auto stored = r.sim.projectImage();
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < image->size(); ++i) {
        if ((*image)[i] != stored[i]) {
            changed.push_back(i);
        }
    }
    ASSERT_EQ(changed.size(), 1u);
    const int diff = (*image)[changed[0]] ^ stored[changed[0]];
    // The flip touches one of the two lowest bits of a single byte.
    EXPECT_TRUE(diff == 1 || diff == 2) << diff;
    // Offset 66 is the first name byte of instrument slot 0 (slot start 64 plus the 2-byte
    // algorithm).
    EXPECT_GE(changed[0], 64u + 2);
    EXPECT_LT(changed[0], 32508u); // the sum itself is intact, so it no longer matches
}

// Loading the image directly skips the line and checks only how the simulator treats the damaged
// counts.
TEST(SimInstrument, DamagedGroupCountsAreHeldToTheGroupTable) {
    Running r;
    auto image = r.sim.projectImage();
    image[32068] = 0x2C; // group A- claims 300 entries, the current entry is 200
    image[32069] = 0x01;
    image[32066] = 200;
    image[32067] = 0;
    seal(image);
    ASSERT_TRUE(r.sim.loadProjectImage(image));
    // The count of 300 is held to 40 and the out-of-range entry 200 falls back to 0. Entries 0..39
    // are then accepted, while 40 and 299 are refused.
    EXPECT_EQ(r.client->exchange("vMGA\r\n"), "0,0,40,0,0\r\n");
    EXPECT_EQ(r.client->exchange("vME0:0,39,1\r\n"), "0\r\n");
    EXPECT_EQ(r.client->exchange("vME0:0,40,1\r\n"), "1\r\n");
    EXPECT_EQ(r.client->exchange("vME0:0,299,1\r\n"), "1\r\n");
    const std::string groupA = r.client->exchange("vMGD:0\r\n");
    // Entry 0 of group 0 plays Inst (10 × 0 + 0) % 80 and Effect (7 × 0 + 0) % 80, hence "0,0".
    EXPECT_TRUE(groupA.starts_with("Gmax:40\r\n0,0\r\n")) << groupA;
}

// Every line must end in CRLF; text after the last CRLF would fail the assertion inside the loop.
TEST(SimInstrument, ToneNameListHoldsEightyLines) {
    Running r;
    const std::string names = r.client->exchange("vMGE:1\r\n");
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < names.size();) {
        const auto end = names.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        lines.push_back(names.substr(at, end - at));
        at = end + 2;
    }
    ASSERT_EQ(lines.size(), 80u);
    EXPECT_EQ(lines[0], "Reverb");
    EXPECT_EQ(lines[19], "SpaceZPanDly");
    EXPECT_EQ(lines[20], "Reverb-2");
    // Tone 79 repeats factory tone 79 % 20 = 19, and it is the fourth copy, hence the "-4".
    EXPECT_EQ(lines[79], "SpaceZPanDly-4");
}

// The transcript records only what the client sent, never the replies, and clearing it drops
// everything received so far.
TEST(SimInstrument, TranscriptHoldsExactlyTheBytesReceived) {
    Running r;
    r.client->exchange("vMG0\r\n");
    r.client->exchange("vME3:0, 55,-3,1\r\n");
    EXPECT_EQ(r.sim.transcriptText(), "vMG0\r\nvME3:0, 55,-3,1\r\n");
    r.sim.clearTranscript();
    r.client->exchange("vMG1\r\n");
    EXPECT_EQ(r.sim.transcriptText(), "vMG1\r\n");
}

// `mode` becomes the simulator's starting mode, and each pair is a command with the exact reply
// expected.
struct FaultCase {
    const char* name;
    SimFaults faults;
    int mode;
    std::vector<std::pair<std::string, std::string>> exchanges;
};

class SimFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(SimFault, ShowsTheInjectedBehaviour) {
    auto options = quickOptions();
    options.faults = GetParam().faults;
    options.initialMode = GetParam().mode;
    Running r(options);
    for (const auto& [command, reply] : GetParam().exchanges) {
        EXPECT_EQ(r.client->exchange(command), reply) << command;
    }
}

// Silent prefixes affect only matching commands, as the next command still gets its reply. Mode 9
// takes two switches to reach 1, mode 4 refuses to switch, and edit commands are refused until
// edit mode is set.
INSTANTIATE_TEST_SUITE_P(
    Faults, SimFault,
    ::testing::Values(
        FaultCase{"SilentOnPrefix",
                  faultsWith([](SimFaults& f) { f.silentOn = {"vMGE:1"}; }),
                  0,
                  {{"vMGE:1\r\n", ""}, {"vMG1\r\n", "0\r\n"}}},
        FaultCase{"NoVersion",
                  faultsWith([](SimFaults& f) { f.silentOn = {"vMG0"}; }),
                  0,
                  {{"vMG0\r\n", ""}}},
        FaultCase{"ChosenStatus",
                  faultsWith([](SimFaults& f) {
                      // The chosen status replaces the command's work: the selection afterwards is
                      // still the starting one.
                      f.statusOn = {{"vME0", "5"}};
                  }),
                  0,
                  {{"vME0:0,1,1\r\n", "5\r\n"}, {"vMGA\r\n", "0,0,8,0,0\r\n"}}},
        // A forced acceptance of an upload request still takes the packet that follows.
        FaultCase{"ChosenStatusZeroStillTakesThePacket",
                  faultsWith([](SimFaults& f) {
                      // The "vME" prefix also matches vME9. The 2-byte length with "ab" that
                      // follows is still taken as an upload packet and gets 2.
                      f.statusOn = {{"vME", "0"}};
                  }),
                  0,
                  {{"vME9:1\r\n", "0\r\n"}, {std::string("\x02\x00", 2) + "ab", "2\r\n"}}},
        FaultCase{"ChosenUploadStatus",
                  faultsWith([](SimFaults& f) { f.uploadFinalStatus = 3; }),
                  0,
                  {{"vME9:1\r\n", "0\r\n"}, {std::string("\x02\x00", 2) + "ab", "3\r\n"}}},
        FaultCase{"ModeNineSwitchesHomeThenEdit",
                  quickOptions().faults,
                  9,
                  {{"vMG1\r\n", "9\r\n"},
                   {"vMS1:0\r\n", "0\r\n"},
                   {"vMS1:1\r\n", "0\r\n"},
                   {"vMG1\r\n", "1\r\n"}}},
        FaultCase{"BusyModeRefusesSwitch",
                  quickOptions().faults,
                  4,
                  {{"vMG1\r\n", "4\r\n"}, {"vMS1:1\r\n", "1\r\n"}, {"vMG1\r\n", "4\r\n"}}},
        FaultCase{
            "EditCommandsNeedEditMode",
            faultsWith([](SimFaults& f) { f.requireEditMode = true; }),
            0,
            {{"vME0:0,1,1\r\n", "1\r\n"}, {"vMS1:1\r\n", "0\r\n"}, {"vME0:0,1,1\r\n", "0\r\n"}}}),
    [](const auto& info) { return info.param.name; });

// The unfaulted reply is fetched from a separate simulator, destroyed at the block's end, so the
// partial reply can be compared against it.
TEST(SimInstrument, HangUpDropsTheLineHalfwayThroughAReply) {
    std::string full;
    {
        Running plain;
        full = plain.client->exchange("vMGE:0\r\n");
    }
    auto options = quickOptions();
    options.faults.hangUpOn = {"vMGE"};
    Running r(options);
    r.client->send("vMGE:0\r\n");
    bool failed = false;
    // When the simulator hangs up, the client's read reports an error, and that sets `failed`.
    const auto partial = r.client->readBytes(&failed);
    ASSERT_GT(partial.size(), 0u);
    EXPECT_LT(partial.size(), full.size());
    EXPECT_EQ(std::string(partial.begin(), partial.end()), full.substr(0, partial.size()));
    EXPECT_TRUE(r.sim.hasHungUp());
    EXPECT_TRUE(failed);
    r.client->send("vMG1\r\n");
    // After hanging up, the simulator answers nothing further.
    EXPECT_TRUE(r.client->readBytes().empty());
}

// Twelve samples are taken. Every peak value and both pressure values must lie in 0..15, and at
// least two different peak replies must appear, showing the meters move.
TEST(SimInstrument, MetersMoveAndStayInRange) {
    Running r;
    std::set<std::string> peaks;
    for (int i = 0; i < 12; ++i) {
        const std::string peak = r.client->exchange("vMG8\r\n");
        int values[4] = {-1, -1, -1, -1};
        ASSERT_EQ(std::sscanf(peak.c_str(), "%d,%d,%d,%d\r\n", &values[0], &values[1], &values[2],
                              &values[3]),
                  4)
            << peak;
        for (int v : values) {
            EXPECT_TRUE(v >= 0 && v <= 15) << peak;
        }
        peaks.insert(peak);
        int pressure[2] = {-1, -1};
        const std::string p = r.client->exchange("vMG9\r\n");
        ASSERT_EQ(std::sscanf(p.c_str(), "%d,%d\r\n", &pressure[0], &pressure[1]), 2) << p;
        EXPECT_TRUE(pressure[0] >= 0 && pressure[0] <= 15 && pressure[1] >= 0 && pressure[1] <= 15);
    }
    EXPECT_GT(peaks.size(), 1u);
}

// The process id keeps the link name apart from other test runs.
TEST(SimInstrument, LinkPointsAtTheLineWhileRunning) {
    const auto link =
        std::filesystem::temp_directory_path() / ("vimbal-sim-test-" + std::to_string(::getpid()));
    auto options = quickOptions();
    options.linkPath = link.string();
    {
        Running r(options);
        EXPECT_EQ(r.sim.path(), link.string());
        EXPECT_EQ(std::filesystem::read_symlink(link), r.sim.slavePath());
        EXPECT_EQ(r.client->exchange("vMG1\r\n"), "0\r\n");
    }
    // Once the simulator is destroyed, the link itself is gone, not just its target.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
}

TEST(SimInstrument, RealtimeRepliesTakeTheirLineTime) {
    auto options = quickOptions();
    options.realtime = true;
    Running r(options);
    const auto start = std::chrono::steady_clock::now();
    const auto names = r.client->exchange("vMGE:0\r\n");
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // Not a performance check: a paced reply can never arrive faster than the line carries it.
    EXPECT_GE(std::chrono::duration<double>(elapsed).count(), names.size() / 11520.0);
}
