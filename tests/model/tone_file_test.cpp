// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/byte_order.h"
#include "model/tone_file.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <numeric>

using namespace vimbal;

namespace {

using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;

// Each value is (i * seed) % 300 - 150, which lies in -150..149; for seed 7 and i = 5 it gives 35
// - 150 = -115.
std::vector<std::int16_t> values(int n, int seed) {
    std::vector<std::int16_t> v;
    for (int i = 0; i < n; ++i) {
        v.push_back(static_cast<std::int16_t>((i * seed) % 300 - 150));
    }
    return v;
}

// An algo 0 Inst tone of 79 values and an algo 2 Effect tone of 26 values, both with names far
// under 20 bytes.
CurrentToneData samplePair() {
    CurrentToneData pair;
    pair.instToneData = makeTone(0, "Snare", values(79, 7));
    pair.effectToneData = makeTone(2, "Hall", values(26, 3));
    return pair;
}

// Unsigned sum of the bytes in [from, to).
std::uint32_t sumOf(const Bytes& b, std::size_t from, std::size_t to) {
    return std::accumulate(b.begin() + from, b.begin() + to, 0u);
}

void fixChecksum(Bytes& file) {
    // In a 392-byte file, 388 is the start of the last four bytes, which hold the sum of all bytes
    // before them.
    writeU32(file, 388, sumOf(file, 0, file.size() - 4));
}

TEST(ToneFile, LayoutOfAWrittenFile) {
    auto pair = samplePair();
    pair.instToneData.isChanged[5] = true; // unsaved edits are written as shown
    pair.instToneData.pVal[5] = -2;
    const auto file = buildToneFile(pair);
    ASSERT_TRUE(file);
    // 392 = 4 identifier bytes + two 192-byte slots + 4 sum bytes. A slot holds algo (2), name
    // (20), count (2) and 84 values of 2 bytes each.
    ASSERT_EQ(file->size(), 392u);
    EXPECT_EQ(Bytes(file->begin(), file->begin() + 4), (Bytes{0x17, 0x01, 0x19, 0x20}));
    // Inst slot: algo 0, "Snare" and 15 zeros, pNum 79, values, then 10 zeros at 186..195.
    EXPECT_EQ(Bytes(file->begin() + 4, file->begin() + 13),
              (Bytes{0x00, 0x00, 'S', 'n', 'a', 'r', 'e', 0x00, 0x00}));
    EXPECT_EQ(Bytes(file->begin() + 26, file->begin() + 28), (Bytes{79, 0}));
    // Values start at slot offset 24, so value 5 of the Inst slot is at 4 + 24 + 10 = 38 and holds
    // -2.
    EXPECT_EQ(Bytes(file->begin() + 38, file->begin() + 40), (Bytes{0xFE, 0xFF})); // value 5
    // 79 values end at 28 + 158 = 186, which leaves 10 zero bytes before the Effect slot at 196.
    EXPECT_EQ(Bytes(file->begin() + 186, file->begin() + 196), Bytes(10, 0));
    // Effect slot at 196: algo 2, pNum 26 at 218, 26 values end at 272, zeros up to 388.
    EXPECT_EQ(Bytes(file->begin() + 196, file->begin() + 198), (Bytes{2, 0}));
    EXPECT_EQ(Bytes(file->begin() + 218, file->begin() + 220), (Bytes{26, 0}));
    // 26 values from 220 end at 272, and everything up to the sum at 388 is zero.
    EXPECT_EQ(Bytes(file->begin() + 272, file->begin() + 388), Bytes(116, 0));
    EXPECT_EQ(readU32(*file, 388), sumOf(*file, 0, 388));
}

TEST(ToneFile, WrittenFileReadsBackWithBothChecksPassing) {
    const auto pair = samplePair();
    const auto r = checkToneFile(buildToneFile(pair).value());
    ASSERT_EQ(r.check, ToneFileCheck::Accepted);
    EXPECT_EQ(r.consoleLines, (Lines{"Read Tone Binary: ID OK.", "Read Tone Binary: CSum OK."}));
    // Names come back with their zero padding, values and flags as written.
    EXPECT_EQ(r.tones.instToneData.name, std::string("Snare") + std::string(15, '\0'));
    EXPECT_EQ(r.tones.instToneData.pVal, pair.instToneData.pVal);
    EXPECT_EQ(r.tones.effectToneData.pVal, pair.effectToneData.pVal);
    EXPECT_EQ(r.tones.effectToneData.algo, 2);
    // The read tone carries an 11-entry isMixChanged list.
    EXPECT_EQ(r.tones.instToneData.isMixChanged.size(), 11u);
}

// One row of the read table for a fresh 392-byte tone file, with the same fields as in the project
// test.
struct ReadCase {
    const char* name;
    std::function<void(Bytes&)> damage;
    ToneFileCheck check;
    Lines console;
    std::string user;
};

class ToneFileRead : public ::testing::TestWithParam<ReadCase> {};

// Unlike the project file, the identifier is checked before the length. The checksum comes next,
// and the slot check runs only after the "CSum OK" line.
TEST_P(ToneFileRead, ChecksRunInOrder) {
    const auto& c = GetParam();
    Bytes file = buildToneFile(samplePair()).value();
    c.damage(file);
    const auto r = checkToneFile(file);
    EXPECT_EQ(r.check, c.check);
    EXPECT_EQ(r.consoleLines, c.console);
    EXPECT_EQ(toneFileFailureText(r.check).user, c.user);
}

const std::string IdOk = "Read Tone Binary: ID OK.";
const std::string CSumOk = "Read Tone Binary: CSum OK.";
const std::string CSumErr = "Read Tone Data: CSum error!!";
const std::string ToneErr = "Read Tone Data: tone error!!";

INSTANTIATE_TEST_SUITE_P(Table, ToneFileRead,
                         ::testing::Values(ReadCase{"OlderIdentifier",
                                                    [](Bytes& f) {
                                                        // 0x20161213 is accepted as a tone identifier, while
                                                        // 0x20170508, which the project check accepts, is
                                                        // refused here.
                                                        writeU32(f, 0, 0x20161213);
                                                        fixChecksum(f);
                                                    },
                                                    ToneFileCheck::Accepted,
                                                    {IdOk, CSumOk},
                                                    ""},
                                           ReadCase{"ProjectIdentifier",
                                                    [](Bytes& f) {
                                                        writeU32(f, 0, 0x20170508);
                                                        fixChecksum(f);
                                                    },
                                                    ToneFileCheck::BadIdentifier,
                                                    {"Read Tone Data: ID error!!"},
                                                    "[Error] Tone ID is invalid."},
                                           ReadCase{"IdentifierCheckedBeforeLength",
                                                    [](Bytes& f) {
                                                        // Four bytes with a refused identifier fail on the
                                                        // identifier, although far shorter than 392.
                                                        f = {0x13, 0x12, 0x16, 0x21};
                                                    },
                                                    ToneFileCheck::BadIdentifier,
                                                    {"Read Tone Data: ID error!!"},
                                                    "[Error] Tone ID is invalid."},
                                           ReadCase{"OneByteShort",
                                                    [](Bytes& f) { f.pop_back(); },
                                                    ToneFileCheck::TooShort,
                                                    {IdOk, "Read Tone Data: length error!!"},
                                                    "[Error] Data file is too short."},
                                           ReadCase{"NoIdentifierAtAll",
                                                    [](Bytes& f) { f.resize(3); },
                                                    ToneFileCheck::TooShort,
                                                    {"Read Tone Data: length error!!"},
                                                    "[Error] Data file is too short."},
                                           ReadCase{"LongerFile",
                                                    [](Bytes& f) { f.resize(500, 0); },
                                                    ToneFileCheck::ChecksumMismatch,
                                                    {IdOk, CSumErr},
                                                    "[Error] Check Sum is wrong."},
                                           ReadCase{"StoredSumChanged",
                                                    [](Bytes& f) { f[391] ^= 0x01; },
                                                    ToneFileCheck::ChecksumMismatch,
                                                    {IdOk, CSumErr},
                                                    "[Error] Check Sum is wrong."},
                                           // The sum is right: a slot that is no tone is
                                           // named as such, not as a wrong sum.
                                           ReadCase{"InstSlotWithTooManyValues",
                                                    [](Bytes& f) {
                                                        // Offset 26 is the Inst count, and 85 is one over
                                                        // the 84 values a slot holds. The re-summed file
                                                        // reaches the slot check.
                                                        writeU16(f, 4 + 22, 85);
                                                        fixChecksum(f);
                                                    },
                                                    ToneFileCheck::InvalidSlot,
                                                    {IdOk, CSumOk, ToneErr},
                                                    "[Error] A tone in the file cannot be read."},
                                           // A name's bytes are content, never damage.
                                           ReadCase{"InstNameWithLineBreak",
                                                    [](Bytes& f) {
                                                        // The fourth byte of the Inst name becomes a line
                                                        // feed.
                                                        f[4 + 2 + 3] = '\n';
                                                        fixChecksum(f);
                                                    },
                                                    ToneFileCheck::Accepted,
                                                    {IdOk, CSumOk},
                                                    ""},
                                           ReadCase{"EffectNameWithZeroInside",
                                                    [](Bytes& f) {
                                                        // The second byte of the Effect name, at 196 + 2 +
                                                        // 1, becomes zero.
                                                        f[196 + 2 + 1] = 0;
                                                        fixChecksum(f);
                                                    },
                                                    ToneFileCheck::Accepted,
                                                    {IdOk, CSumOk},
                                                    ""},
                                           ReadCase{"EffectNameNotUtf8",
                                                    [](Bytes& f) {
                                                        // The first byte of the Effect name becomes 0xFF.
                                                        f[196 + 2] = 0xFF;
                                                        fixChecksum(f);
                                                    },
                                                    ToneFileCheck::Accepted,
                                                    {IdOk, CSumOk},
                                                    ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ToneFile, AnySingleChangedByteIsRefused) {
    const Bytes good = buildToneFile(samplePair()).value();
    // A +1 change moves the byte sum by +1 or, from 0xFF to 0x00, by -255. Either way the sum no
    // longer matches, and that includes the stored sum bytes. The first four bytes fail on the
    // identifier, which is checked before the sum.
    for (std::size_t at = 0; at < good.size(); ++at) {
        Bytes f = good;
        f[at] = static_cast<std::uint8_t>(f[at] + 1);
        const auto r = checkToneFile(f);
        EXPECT_EQ(r.check, at < 4 ? ToneFileCheck::BadIdentifier : ToneFileCheck::ChecksumMismatch)
            << "byte " << at;
        if (at >= 4) {
            EXPECT_EQ(toneFileFailureText(r.check).user, "[Error] Check Sum is wrong.");
        }
    }
}

TEST(ToneFile, OlderSlotsAreUpgradedOnRead) {
    Bytes file = buildToneFile(samplePair()).value();
    // Inst slot with 78 values: value 78 is dropped from the image, pNum set to 78.
    writeU16(file, 4 + 22, 78);
    writeU16(file, 4 + 24 + 2 * 78, 0);
    fixChecksum(file);
    const auto r = checkToneFile(file);
    ASSERT_TRUE(r.accepted());
    EXPECT_EQ(r.tones.instToneData.pNum, 79);
    EXPECT_EQ(r.tones.instToneData.pVal.back(), 0);
}

TEST(ToneFile, ToneThatDoesNotFitItsSlotIsNotWritten) {
    struct Case {
        const char* name;
        std::function<void(ProjectToneData&)> change;
    };
    // A 21-byte name, a count of 80 over 79 values, and 85 values each make the build fail.
    const Case cases[] = {
        {"name over 20 bytes", [](ProjectToneData& t) { t.name = std::string(21, 'x'); }},
        {"pNum differs from values", [](ProjectToneData& t) { t.pNum = 80; }},
        {"more than 84 values", [](ProjectToneData& t) { t = makeTone(0, "Big", values(85, 1)); }},
    };
    for (const auto& c : cases) {
        auto pair = samplePair();
        c.change(pair.instToneData);
        EXPECT_FALSE(buildToneFile(pair)) << c.name;
    }
    auto pair = samplePair();
    pair.effectToneData.name = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"; // 9 bytes of UTF-8
    EXPECT_TRUE(buildToneFile(pair));
}

// The names are kept byte for byte both ways, whatever they hold after their first zero byte.
TEST(ToneFile, NameBytesRoundTripUnchanged) {
    using namespace std::string_literals;
    auto pair = samplePair();
    pair.instToneData.name = "Kick\0e Drum\0\0\0\0\0\0\0\0\0"s;
    pair.effectToneData.name = "\xC3"s; // not UTF-8: shown as U+FFFD, kept as it is
    const Bytes file = buildToneFile(pair).value();
    // The 20 name bytes at 6..25 must equal the given name exactly. Rebuilding from what was read
    // must reproduce the whole file.
    EXPECT_EQ(Bytes(file.begin() + 6, file.begin() + 26),
              Bytes(pair.instToneData.name.begin(), pair.instToneData.name.end()));
    const auto r = checkToneFile(file);
    ASSERT_TRUE(r.accepted());
    EXPECT_EQ(buildToneFile(r.tones), std::optional(file));
}

TEST(ToneFile, UnreadableAndWriteFailureTexts) {
    EXPECT_EQ(unreadableToneFile().consoleLines, (Lines{"Read Tone Binary File Error!!"}));
    EXPECT_EQ(toneFileFailureText(ToneFileCheck::Unreadable).user, "");
    // A tone read failure logs one line with empty user text, and the tone write error line ends
    // in "!!".
    EXPECT_STREQ(ToneFileWriteErrorLine, "Write Tone Binary File Error!!");
}

TEST(ToneFile, SaveAndLoadThroughTheDisk) {
    char pattern[] = "/tmp/vimbal-tone-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path dir = pattern;
    const auto path = dir / "pair.prm";

    ASSERT_TRUE(saveToneFile(path, samplePair()));
    // A saved file is exactly 392 bytes.
    EXPECT_EQ(std::filesystem::file_size(path), 392u);
    const auto loaded = loadToneFile(path);
    EXPECT_TRUE(loaded.accepted());
    EXPECT_EQ(loaded.tones.effectToneData.pVal, samplePair().effectToneData.pVal);

    // A tone that cannot be stored leaves the existing file as it was.
    auto bad = samplePair();
    // A count of 3 against 79 values is refused before anything is written, so the earlier file
    // still loads.
    bad.instToneData.pNum = 3;
    EXPECT_FALSE(saveToneFile(path, bad));
    EXPECT_TRUE(loadToneFile(path).accepted());

    const auto missing = loadToneFile(dir / "missing.prm");
    EXPECT_EQ(missing.check, ToneFileCheck::Unreadable);
    EXPECT_EQ(missing.consoleLines, (Lines{"Read Tone Binary File Error!!"}));
    // The detail holds the system's text for a missing file.
    EXPECT_EQ(missing.detail, "No such file or directory");
    std::filesystem::remove_all(dir);
}

} // namespace
