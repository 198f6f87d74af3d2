// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/byte_order.h"
#include "model/project_builder.h"
#include "model/project_file.h"
#include "model/tone_image.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <numeric>

using namespace vimbal;

namespace {

using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;

// Builds an algo 0 Inst tone of 79 values, each (i * (k + 5)) % 200 - 60, so every value lies in
// -60..139 and each k gives a different series; for k = 0, i = 3 gives 15 - 60 = -45.
ProjectToneData instTone(int k) {
    std::vector<std::int16_t> v;
    for (int i = 0; i < 79; ++i) {
        v.push_back(static_cast<std::int16_t>((i * (k + 5)) % 200 - 60));
    }
    return makeTone(0, "Inst " + std::to_string(k), v);
}

// Odd k gives an algo 7 tone of 51 values and even k an algo 1 tone of 23 values. The values count
// up from k - 10, so k = 3 gives -7 up to 43.
ProjectToneData effectTone(int k) {
    // algo 1 (23 values) and algo 7 (51 values) alternate.
    const bool delay = k % 2 == 1;
    std::vector<std::int16_t> v(delay ? 51 : 23);
    std::iota(v.begin(), v.end(), static_cast<std::int16_t>(k - 10));
    return makeTone(delay ? 7 : 1, "Fx" + std::to_string(k), v);
}

// Fills all 80 Inst and 80 Effect slots with distinct tones, so a round trip that swapped or
// shifted slots would be caught; the selection (2, 5) is what the console line expects.
ProjectContent sampleContent() {
    ProjectContent c;
    for (int k = 0; k < 80; ++k) {
        c.instTones.push_back(instTone(k));
        c.effectTones.push_back(effectTone(k));
    }
    c.groups = sampleGroups();
    c.mGrp = 2;
    c.mNum = 5;
    return c;
}

// Every test that damages or reads an image starts from this build, so sampleContent must stay
// within the layout limits that RefusesContentThatDoesNotFit probes.
Bytes sampleImage() {
    return buildProjectImage(sampleContent()).value();
}

// Stores at 32508 the unsigned sum of every byte but the last four; in a 32512-byte image those
// four are 32508..32511, the stored sum itself. Re-summing after damage lets a case reach the
// checks that come after the checksum.
void fixChecksum(Bytes& image) {
    writeU32(image, 32508, std::accumulate(image.begin(), image.end() - 4, 0u));
}

// A freshly built image passes every check, and the second console line reports the selection (2,
// 5) that sampleContent stored.
TEST(ProjectFile, SavedImageReadsBackAndNamesItsSelection) {
    const auto r = checkProjectFile(sampleImage());
    ASSERT_EQ(r.check, ProjectFileCheck::Accepted);
    EXPECT_EQ(r.mGrp, 2);
    EXPECT_EQ(r.mNum, 5);
    EXPECT_EQ(r.consoleLines,
              (Lines{"Read Project Binary: ID OK.", "Project: (mGrp, mNum) = (2, 5)"}));
}

TEST(ProjectFile, FieldOffsets) {
    Bytes image(ProjectImageSize, 0);
    // Group 2 entry 3 lies at 30784 + 320 + 12 = 31116 and holds the Inst number 0x0102 (bytes 02
    // 01), then the Effect number -2 (FE FF). Group 7 entry 39 lies at 30784 + 1120 + 156 = 32060,
    // the last four bytes before the selection.
    setGroupEntry(image, 2, 3, 0x0102, -2);
    setGroupEntry(image, 7, 39, 79, 78);
    setGroupCount(image, 0, 40);
    setGroupCount(image, 7, -1);
    setProjectSelection(image, 6, 0x1234);
    // Entry e of group g at 30784 + 160 g + 4 e; counts at 32068 + 2 g; mGrp, mNum at 32064.
    EXPECT_EQ(Bytes(image.begin() + 31116, image.begin() + 31120), (Bytes{0x02, 0x01, 0xFE, 0xFF}));
    EXPECT_EQ(Bytes(image.begin() + 32060, image.begin() + 32064), (Bytes{79, 0, 78, 0}));
    // mGrp 6 is stored as 06 00 and mNum 0x1234 as 34 12, both little-endian. Group 0's count of
    // 40 follows directly at 32068.
    EXPECT_EQ(Bytes(image.begin() + 32064, image.begin() + 32070),
              (Bytes{6, 0, 0x34, 0x12, 40, 0}));
    // Group 7's count sits at 32068 + 2 * 7 = 32082, and -1 is stored as FF FF.
    EXPECT_EQ(Bytes(image.begin() + 32082, image.begin() + 32084), (Bytes{0xFF, 0xFF}));
    const auto [inst, effect] = groupEntry(image, 2, 3);
    // 0x0102 is 258, read back through groupEntry as the Inst half of the pair.
    EXPECT_EQ(inst, 258);
    EXPECT_EQ(effect, -2);
    EXPECT_EQ(projectMGrp(image), 6);
    EXPECT_EQ(projectMNum(image), 0x1234);
    EXPECT_EQ(groupCount(image, 7), -1);
}

// A negative count reads as an empty group. A count of 500 is cut to 40, the number of 4-byte
// entries a group's 160 bytes hold. An untouched group must still match its source exactly.
TEST(ProjectFile, GroupListClampsDamagedCounts) {
    Bytes image = sampleImage();
    setGroupCount(image, 1, -3);
    setGroupCount(image, 7, 500); // would run into the selection and beyond
    EXPECT_EQ(groupList(image, 1).gMax, 0);
    EXPECT_TRUE(groupList(image, 1).instNum.empty());
    const auto last = groupList(image, 7);
    EXPECT_EQ(last.gMax, 40);
    EXPECT_EQ(last.instNum.size(), 40u);
    const auto g2 = groupList(image, 2);
    const auto expected = sampleGroups()[2];
    EXPECT_EQ(g2, expected);
}

TEST(ProjectFile, ChecksumIsTheSumOfAllButTheLastFourBytes) {
    Bytes image(ProjectImageSize, 0);
    image[0] = 0xFF;
    image[32507] = 0x01;
    image[32508] = 0x77; // the stored sum itself is not counted
    // 0xFF at byte 0 plus 0x01 at byte 32507 gives 0x100. The 0x77 at 32508 lies inside the
    // excluded last four bytes.
    EXPECT_EQ(projectChecksum(image), 0x100u);
    updateProjectChecksum(image);
    // updateProjectChecksum overwrites all four stored bytes with 0x100 in little-endian order,
    // which replaces the 0x77.
    EXPECT_EQ(Bytes(image.begin() + 32508, image.end()), (Bytes{0x00, 0x01, 0x00, 0x00}));
}

// One row of the read table. damage changes a fresh sample image, check and console are the
// expected verdict and log, and user is the failure text, which is empty when the file is
// accepted.
struct ReadCase {
    const char* name;
    std::function<void(Bytes&)> damage;
    ProjectFileCheck check;
    Lines console;
    std::string user;
};

class ProjectFileRead : public ::testing::TestWithParam<ReadCase> {};

// The rows show the order of checks: a length error for an empty file comes with no ID line, an
// identifier is judged before a short length is reported, and the checksum comes before the tone
// check.
TEST_P(ProjectFileRead, ChecksRunInOrder) {
    const auto& c = GetParam();
    Bytes image = sampleImage();
    c.damage(image);
    const auto r = checkProjectFile(image);
    EXPECT_EQ(r.check, c.check);
    EXPECT_EQ(r.consoleLines, c.console);
    EXPECT_EQ(projectFileFailureText(r.check).user, c.user);
}

const std::string IdOk = "Read Project Binary: ID OK.";
const std::string Selection = "Project: (mGrp, mNum) = (2, 5)";
const std::string CSumErr = "Read Project Data: CSum error!!";

std::function<void(Bytes&)> withId(std::uint32_t id) {
    // Rewrites only the 32-bit identifier at offset 0 and re-sums the image, so the identifier
    // alone decides the verdict.
    return [id](Bytes& f) {
        writeU32(f, 0, id);
        fixChecksum(f);
    };
}

// The four identifiers accepted here pass, while 0x20190118 is refused. A 392-byte tone file
// passes the identifier but fails the length. A single extra byte passes the length check and
// fails only on the sum.
INSTANTIATE_TEST_SUITE_P(
    Table, ProjectFileRead,
    ::testing::Values(
        ReadCase{
            "Id20161213", withId(0x20161213), ProjectFileCheck::Accepted, {IdOk, Selection}, ""},
        ReadCase{
            "Id20170508", withId(0x20170508), ProjectFileCheck::Accepted, {IdOk, Selection}, ""},
        ReadCase{
            "Id201705FF", withId(0x201705FF), ProjectFileCheck::Accepted, {IdOk, Selection}, ""},
        ReadCase{
            "Id20190117", withId(0x20190117), ProjectFileCheck::Accepted, {IdOk, Selection}, ""},
        ReadCase{"IdNotAccepted",
                 withId(0x20190118),
                 ProjectFileCheck::BadIdentifier,
                 {"Read Project Data: ID error!!"},
                 "[Error] Project ID is invalid."},
        // A tone file has an accepted identifier, so it fails on its length.
        ReadCase{"ToneFile",
                 [](Bytes& f) { f.resize(392); },
                 ProjectFileCheck::TooShort,
                 {IdOk, "Read Project Data: length error!!"},
                 "[Error] Data file is too short."},
        ReadCase{"Empty",
                 [](Bytes& f) { f.clear(); },
                 ProjectFileCheck::TooShort,
                 {"Read Project Data: length error!!"},
                 "[Error] Data file is too short."},
        ReadCase{"UninterpretedByteChanged",
                 [](Bytes& f) { f[32100] ^= 0x40; },
                 ProjectFileCheck::ChecksumMismatch,
                 {IdOk, CSumErr},
                 "[Error] Check Sum is wrong."},
        // A valid sum does not make a usable project: every tone slot must hold a tone, and the
        // refusal says so rather than blaming the sum. A name's bytes are no such damage.
        ReadCase{"InstSlotWith300Values",
                 [](Bytes& f) {
                     // Offset 64 + 192 * 7 + 22 is the value count of Inst slot 7. A count of 300
                     // is beyond the 84 values a 192-byte slot holds.
                     writeU16(f, 64 + 192 * 7 + 22, 300);
                     fixChecksum(f);
                 },
                 ProjectFileCheck::UnreadableTone,
                 {IdOk, "Read Project Data: tone error!!"},
                 "[Error] A tone in the file cannot be read."},
        ReadCase{"EffectNameNotUtf8",
                 [](Bytes& f) {
                     // 15424 = 64 + 192 * 80 is where the Effect slots begin. The name of slot 79
                     // starts 2 bytes in, and a 0xFF there is still accepted.
                     f[15424 + 192 * 79 + 2] = 0xFF;
                     fixChecksum(f);
                 },
                 ProjectFileCheck::Accepted,
                 {IdOk, Selection},
                 ""},
        ReadCase{"InstNameWithCarriageReturn",
                 [](Bytes& f) {
                     // The second byte of Inst slot 0's name becomes a carriage return.
                     f[64 + 2 + 1] = '\r';
                     fixChecksum(f);
                 },
                 ProjectFileCheck::Accepted,
                 {IdOk, Selection},
                 ""},
        ReadCase{"InstNameWithAnOldTailAfterItsZeroByte",
                 [](Bytes& f) {
                     const std::string name("Kick\0e Drum", 11);
                     // Eleven bytes with a zero inside are written over Inst slot 3's 20-byte name
                     // field.
                     std::copy(name.begin(), name.end(), f.begin() + 64 + 192 * 3 + 2);
                     fixChecksum(f);
                 },
                 ProjectFileCheck::Accepted,
                 {IdOk, Selection},
                 ""},
        ReadCase{"OneByteLonger",
                 [](Bytes& f) { f.push_back(0); },
                 ProjectFileCheck::ChecksumMismatch,
                 {IdOk, CSumErr},
                 "[Error] Check Sum is wrong."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProjectFile, UnreadableAndWriteFailureTexts) {
    // An unreadable file logs one line, and its user text is empty. The project write error line
    // has no trailing "!!", unlike the tone one.
    EXPECT_EQ(unreadableProjectFile().consoleLines, (Lines{"Read Project Binary File Error!!"}));
    EXPECT_EQ(projectFileFailureText(ProjectFileCheck::Unreadable).user, "");
    EXPECT_STREQ(ProjectFileWriteErrorLine, "Write Project Binary File Error");
}

// 30720 bytes are 160 slots of 192 bytes, from 64 up to 30784, where the group table starts.
std::span<const std::uint8_t> toneArea(const Bytes& image) {
    return std::span(image).subspan(64, 30720);
}

TEST(ProjectFile, SaveAndLoadThroughTheDisk) {
    char pattern[] = "/tmp/vimbal-project-XXXXXX";
    // mkdtemp creates a fresh directory from the pattern and returns null on failure, which ends
    // the test here.
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path dir = pattern;
    const auto path = dir / "live.prj";
    const Bytes image = sampleImage();

    ASSERT_TRUE(saveProjectFile(path, image));
    const auto loaded = loadProjectFile(path);
    ASSERT_TRUE(loaded.accepted());
    EXPECT_EQ(loaded.image, image);

    // A failed download (nothing decoded) must not replace the file with an empty one.
    EXPECT_FALSE(saveProjectFile(path, {}));
    // The file still holds the 32512 bytes from the first save.
    EXPECT_EQ(std::filesystem::file_size(path), 32512u);

    // A missing file reports Unreadable with the single console line and an empty image.
    const auto missing = loadProjectFile(dir / "missing.prj");
    EXPECT_EQ(missing.check, ProjectFileCheck::Unreadable);
    EXPECT_EQ(missing.consoleLines, (Lines{"Read Project Binary File Error!!"}));
    EXPECT_TRUE(missing.image.empty());
    std::filesystem::remove_all(dir);
}

TEST(ProjectToneArea, RoundTripReproducesTheArea) {
    const Bytes image = sampleImage();
    const auto list = toneAreaToList(toneArea(image));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->instToneData.size(), 80u);
    ASSERT_EQ(list->effectToneData.size(), 80u);
    EXPECT_EQ(list->instToneData[17].pVal, instTone(17).pVal);
    // Effect slot 3 came from an odd k, so it holds algo 7.
    EXPECT_EQ(list->effectToneData[3].algo, 7);
    EXPECT_EQ(list->effectToneData[79].pVal, effectTone(79).pVal);
    const auto area = listToToneArea(*list);
    ASSERT_TRUE(area);
    // Turning the list back into bytes must reproduce the 30720 bytes exactly, including padding.
    EXPECT_TRUE(
        std::equal(area->begin(), area->end(), toneArea(image).begin(), toneArea(image).end()));
}

// A name an instrument shortened in place keeps its old tail after the zero byte; a project
// that passes through the tone list (as the tone copy editor takes it apart and builds it
// again) keeps those bytes, and the name reads as the part before the zero.
TEST(ProjectToneArea, NameBytesAfterTheZeroByteSurviveTheRoundTrip) {
    Bytes image = sampleImage();
    const std::string inst("Kick\0e Drum\0\0\0\0\0\0\0\0\0", 20);
    // The Effect name hides 0xFF, 0x01 and a CR LF after its zero byte. displayName shows only the
    // part before the first zero, yet the rebuilt image, checksum included, must equal the
    // original byte for byte.
    const std::string effect("Hall\0\xFF\x01\r\nRoom\0\0\0\0\0\0", 20);
    std::copy(inst.begin(), inst.end(), image.begin() + 64 + 192 * 0 + 2);
    std::copy(effect.begin(), effect.end(), image.begin() + 15424 + 192 * 79 + 2);
    fixChecksum(image);
    ASSERT_TRUE(checkProjectFile(image).accepted());
    const auto list = toneAreaToList(toneArea(image));
    ASSERT_TRUE(list);
    EXPECT_EQ(displayName(list->instToneData[0].name), "Kick");
    EXPECT_EQ(displayName(list->effectToneData[79].name), "Hall");
    Bytes rebuilt = image;
    ASSERT_TRUE(replaceToneArea(rebuilt, *list));
    EXPECT_EQ(rebuilt, image);
}

// A copy of the instrument's project (a download, a backup) needs only what a transfer can
// break; a file to be sent or taken apart is refused for a slot that is no tone, named.
TEST(ProjectFile, AnUnreadableToneSlotRefusesOnlyAFileToUse) {
    Bytes image = sampleImage();
    // An empty string means no slot is unreadable.
    EXPECT_EQ(firstUnreadableTone(image), "");
    writeU16(image, 64 + 192 * 7 + 22, 300);
    // 0xFFFF in Effect slot 79's count reads as -1 once taken as a signed 16-bit value.
    writeU16(image, 15424 + 192 * 79 + 22, 0xFFFF);
    fixChecksum(image);
    // The transfer and download checks ignore tone content, so both still accept the image.
    EXPECT_TRUE(checkProjectTransfer(image).accepted());
    EXPECT_TRUE(checkDownloadedProject(image).accepted());
    const auto r = checkProjectFile(image);
    EXPECT_EQ(r.check, ProjectFileCheck::UnreadableTone);
    // Slots are named from 1 in two digits, so slot index 7 appears as "08". Only the first bad
    // slot is reported.
    EXPECT_EQ(r.detail, "Inst tone 08 claims 300 values; a tone holds 0 to 84");
    writeU16(image, 64 + 192 * 7 + 22, 79);
    // With Inst slot 7 repaired, the next bad slot found is Effect 80. The stale checksum does not
    // matter to this check.
    EXPECT_EQ(firstUnreadableTone(image), "Effect tone 80 claims -1 values; a tone holds 0 to 84");
    EXPECT_FALSE(toneAreaToList(toneArea(image)));
    fixChecksum(image);
    image[100] ^= 1; // the transfer checks still refuse what a transfer breaks
    EXPECT_EQ(checkProjectTransfer(image).check, ProjectFileCheck::ChecksumMismatch);
}

TEST(ProjectToneArea, OlderSlotsComeBackUpgraded) {
    Bytes image = sampleImage();
    // Effect slot 4 becomes an algo 2 tone of 16 values, the layout before the shared block.
    const std::size_t slot = 15424 + 192 * 4;
    // Slot 4 is zeroed and rebuilt as algo 2 with 16 values, the first being 9. Reading it back
    // extends the tone to 26 values: the first value is kept and the last ten take the numbers
    // shown.
    std::fill(image.begin() + slot, image.begin() + slot + 192, 0);
    writeU16(image, slot, 2);
    writeU16(image, slot + 22, 16);
    writeU16(image, slot + 24, 9);
    const auto list = toneAreaToList(toneArea(image));
    ASSERT_TRUE(list);
    const auto& tone = list->effectToneData[4];
    EXPECT_EQ(tone.pNum, 26);
    EXPECT_EQ(tone.pVal.front(), 9);
    const std::vector<std::int16_t> tail(tone.pVal.end() - 10, tone.pVal.end());
    EXPECT_EQ(tail, (std::vector<std::int16_t>{0, 0, 70, 0, -120, 10, 1, 50, 300, 0}));
    const auto area = listToToneArea(*list).value();
    // slot - 64 turns the image offset into an offset within the area, and the rewritten count
    // there is 26.
    EXPECT_EQ(readU16(area, slot - 64 + 22), 26);
}

TEST(ProjectToneArea, InvalidInputIsRefused) {
    Bytes image = sampleImage();
    // A span one byte short of 30720 is refused.
    EXPECT_FALSE(toneAreaToList(std::span(image).subspan(64, 30719)));
    // 0x8000 reads as -32768, a negative count in the last Inst slot.
    writeU16(image, 64 + 192 * 79 + 22, 0x8000); // last Inst slot: negative pNum
    EXPECT_FALSE(toneAreaToList(toneArea(image)));

    auto list = toneAreaToList(toneArea(sampleImage())).value();
    list.effectToneData.pop_back();
    // 79 Effect tones cannot fill 80 slots, and a 21-byte name exceeds the 20-byte field.
    EXPECT_FALSE(listToToneArea(list));
    list.effectToneData.push_back(makeTone(1, std::string(21, 'n'), std::vector<std::int16_t>(23)));
    EXPECT_FALSE(listToToneArea(list));
}

TEST(ProjectToneArea, ReplacingTheAreaKeepsTheRestAndFixesTheChecksum) {
    const Bytes original = sampleImage();
    Bytes image = original;
    auto list = toneAreaToList(projectToneArea(image)).value();
    // Slot 0 takes a copy of slot 79, and Effect slot 79 gets an algo 9 tone with a name padded to
    // exactly 20 bytes.
    list.instToneData[0] = list.instToneData[79];
    list.effectToneData[79] =
        makeTone(9, std::string("New") + std::string(17, '\0'), std::vector<std::int16_t>(18, 4));
    ASSERT_TRUE(replaceToneArea(image, list));
    EXPECT_TRUE(checkProjectFile(image).accepted());
    // The 64-byte header and everything from 30784 up to the stored sum are unchanged. Only the
    // tone area and the checksum differ, and the new sum makes the image accepted.
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + 64, original.begin()));
    EXPECT_TRUE(std::equal(image.begin() + 30784, image.end() - 4, original.begin() + 30784));
    EXPECT_EQ(toneAreaToList(projectToneArea(image)), list);

    // Nothing changes when the list cannot be stored or the image is cut short.
    const Bytes before = image;
    // With 79 Inst tones the list cannot be stored, and the image must stay exactly as it was.
    list.instToneData.pop_back();
    EXPECT_FALSE(replaceToneArea(image, list));
    EXPECT_EQ(image, before);
    // 30783 bytes is one short of 64 + 30720, so no tone area is returned.
    EXPECT_TRUE(projectToneArea(std::span(image).first(30783)).empty());
}

// Slot i takes tones[i % size], so Inst slot 79 gets tone 79 % 3 = 1 and every Effect slot gets
// the single Effect tone. Group 1 is stored with a count of 0.
TEST(ProjectBuilder, SlotsCycleThroughTheGivenTonesAndCountsAreStored) {
    ProjectContent content;
    content.instTones = {instTone(0), instTone(1), instTone(2)};
    content.effectTones = {effectTone(0)};
    content.groups = {ProjectGrpList{2, {5, 6}, {7, 8}}, ProjectGrpList{0, {}, {}}};
    content.identifier = INIT_PROJECT_IDR;
    const Bytes image = buildProjectImage(content).value();
    ASSERT_EQ(image.size(), 32512u);
    EXPECT_EQ(readU32(image, 0), INIT_PROJECT_IDR);
    const auto list = toneAreaToList(toneArea(image)).value();
    EXPECT_EQ(list.instToneData[79].pVal, instTone(1).pVal); // 79 % 3 == 1
    EXPECT_EQ(list.effectToneData[40].pVal, effectTone(0).pVal);
    EXPECT_EQ(groupList(image, 0), content.groups[0]);
    EXPECT_EQ(groupCount(image, 1), 0);
    // The stored sum follows the same rule as fixChecksum, and the built image passes the full
    // file check.
    EXPECT_EQ(readU32(image, 32508), std::accumulate(image.begin(), image.end() - 4, 0u));
    EXPECT_TRUE(checkProjectFile(image).accepted());
}

TEST(ProjectBuilder, RefusesContentThatDoesNotFit) {
    struct Case {
        const char* name;
        std::function<void(ProjectContent&)> change;
    };
    // Eight groups of 160 bytes exactly fill 30784..32063, and a group holds at most 40 entries.
    // gMax must equal the number of entries, and a 30-byte name exceeds the 20-byte field.
    const Case cases[] = {
        {"nine groups", [](ProjectContent& c) { c.groups.resize(9); }},
        {"41 entries",
         [](ProjectContent& c) {
             c.groups[0] =
                 ProjectGrpList{41, std::vector<std::int16_t>(41), std::vector<std::int16_t>(41)};
         }},
        {"count differs from entries", [](ProjectContent& c) { c.groups[1].gMax = 3; }},
        {"tone too big", [](ProjectContent& c) { c.instTones[5].name = std::string(30, 'a'); }},
    };
    for (const auto& c : cases) {
        auto content = sampleContent();
        c.change(content);
        EXPECT_FALSE(buildProjectImage(content)) << c.name;
    }
}

} // namespace
