// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/lzss.h"
#include "model/project_builder.h"
#include "model/project_file.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

using namespace vimbal;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the characters of a string as bytes, so expected streams can be written as readable text.
Bytes bytesOf(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// Joins the parts in order, which lets a test spell out a stream as header, literals and hand-made
// tokens.
Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// Both ends are included, so range(0, 3) gives the four bytes 0, 1, 2, 3 and range(0, 255) gives
// every byte value once.
Bytes range(int from, int to) { // from..to inclusive
    Bytes out;
    for (int v = from; v <= to; ++v) {
        out.push_back(static_cast<std::uint8_t>(v));
    }
    return out;
}

// Header bytes written out by hand: three little-endian 32-bit numbers.
Bytes header(std::uint32_t original, std::uint32_t press, std::uint32_t escape) {
    // The fields come in the order original size, pressSize, escape code, each low byte first;
    // byte 8 of a stream is therefore the low byte of the escape code.
    Bytes h;
    for (std::uint32_t v : {original, press, escape}) {
        for (int i = 0; i < 4; ++i) {
            h.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    }
    return h;
}

// A stream with a hand-made header whose pressSize matches the payload.
Bytes stream(std::uint32_t original, std::uint8_t escape, const Bytes& payload) {
    // pressSize counts the whole stream, the 12 header bytes included: a 4-byte payload gives
    // pressSize 16.
    return concat(
        {header(original, 12 + static_cast<std::uint32_t>(payload.size()), escape), payload});
}

// Encodes into a buffer of ProjectBufferSize and trims it to the returned size; a failed encode is
// reported by the EXPECT and leaves an empty result.
Bytes encode(const Bytes& in) {
    Bytes out(ProjectBufferSize, 0);
    auto size = lzssEncode(in, in.size(), out);
    EXPECT_TRUE(size);
    out.resize(size.value_or(0));
    return out;
}

// One table row: the raw input and the exact stream the encoder must produce for it.
struct EncodeCase {
    const char* name;
    Bytes input;
    Bytes expected; // whole stream, header included
};

class LzssEncodeTable : public ::testing::TestWithParam<EncodeCase> {};

// Each case is checked in both directions: the encoded bytes must equal the hand-written stream,
// and decoding must give back the input.
TEST_P(LzssEncodeTable, ProducesTheExpectedTokensAndDecodesBack) {
    const auto& c = GetParam();
    const Bytes encoded = encode(c.input);
    EXPECT_EQ(encoded, c.expected);

    // Sixteen spare bytes of 0xAA give the decoder room past originalSize; only the first produced
    // bytes are compared with the input.
    Bytes decoded(c.input.size() + 16, 0xAA);
    const auto r = lzssDecode(encoded, decoded);
    ASSERT_TRUE(r.ok()) << lzssDecodeErrorText(r.error);
    EXPECT_EQ(r.originalSize, c.input.size());
    EXPECT_EQ(Bytes(decoded.begin(), decoded.begin() + r.produced), c.input);
}

// In the first cases most byte values never occur, so the escape byte is 0 and every encoded
// distance is d + 1.
INSTANTIATE_TEST_SUITE_P(
    Tokens, LzssEncodeTable,
    ::testing::Values(
        EncodeCase{"Empty", {}, header(0, 12, 0)},
        EncodeCase{"FiveEqualBytesStayLiterals", bytesOf("AAAAA"),
                   concat({header(5, 17, 0), bytesOf("AAAAA")})},
        EncodeCase{"RepeatAtDistanceFour", bytesOf("ABCDABCD"),
                   concat({header(8, 19, 0), bytesOf("ABCD"), {0x00, 0x05, 0x04}})},
        EncodeCase{"LongestMatchWins", bytesOf("ABCDEABCDFABCDE"),
                   concat({header(15, 24, 0),
                           bytesOf("ABCDE"),
                           {0x00, 0x06, 0x04},
                           bytesOf("F"),
                           {0x00, 0x0B, 0x05}})},
        EncodeCase{"SmallestDistanceWinsATie", bytesOf("ABCDEABCDFABCDG"),
                   concat({header(15, 25, 0),
                           bytesOf("ABCDE"),
                           {0x00, 0x06, 0x04},
                           bytesOf("F"),
                           {0x00, 0x06, 0x04},
                           bytesOf("G")})},
        // Every value occurs once: the escape byte is the lowest, 0, and is written twice.
        EncodeCase{"EscapeByteIsDoubled", range(0, 255),
                   concat({header(256, 269, 0), {0x00, 0x00}, range(1, 255)})},
        // 4 is the only value missing, so it is the escape byte; distance 4 is written as 5.
        EncodeCase{"DistanceEqualToEscapeSkipsIt",
                   concat({range(5, 255), range(0, 3), range(0, 3)}),
                   concat({header(259, 270, 4), range(5, 255), range(0, 3), {0x04, 0x05, 0x04}})},
        // 255 is missing: distances below the escape byte are written as they are.
        EncodeCase{"DistanceBelowEscapeUnchanged",
                   concat({range(0, 254), {0x10, 0x30, 0x20, 0x40, 0x10, 0x30, 0x20, 0x40}}),
                   concat({header(263, 274, 255),
                           range(0, 254),
                           {0x10, 0x30, 0x20, 0x40},
                           {0xFF, 0x04, 0x04}})}),
    [](const auto& info) { return std::string(info.param.name); });

// Values 7 and 200 occur twice and all others three times; both are least frequent, and the lower
// one, 7, must be picked both by lzssEscapeByte and in the header written by the encoder.
TEST(LzssEncode, EscapeIsTheLeastFrequentValueLowestOnTies) {
    Bytes in;
    for (int v = 0; v < 256; ++v) {
        in.insert(in.end(), v == 7 || v == 200 ? 2 : 3, static_cast<std::uint8_t>(v));
    }
    EXPECT_EQ(lzssEscapeByte(in), 7);
    EXPECT_EQ(encode(in)[8], 7);
}

// A copy token is the escape byte, a distance byte and a length byte; a distance byte equal to the
// escape would mark a doubled literal escape instead.
TEST(LzssEncode, LengthNeverExceedsDistanceNorTheLimits) {
    // A long run of one value: matches may only start once the distance allows their length.
    Bytes in(1000, 0x55);
    const Bytes encoded = encode(in);
    const std::uint8_t e = encoded[8];
    // The input never contains 0, so 0 is the escape byte and every other byte in the stream is a
    // literal 0x55.
    ASSERT_EQ(e, 0);
    // Walks the tokens after the 12-byte header; pos counts the bytes the decoder would have
    // produced so far.
    std::size_t j = 12;
    std::size_t pos = 0;
    while (j < encoded.size()) {
        if (encoded[j] != e) {
            ++pos;
            ++j;
            continue;
        }
        ASSERT_NE(encoded[j + 1], e);
        // Distance bytes above the escape hold d + 1, the others hold d itself; with escape 0 the
        // byte 5 means d = 4.
        const int d = encoded[j + 1] > e ? encoded[j + 1] - 1 : encoded[j + 1];
        const int len = encoded[j + 2];
        EXPECT_GE(len, 4);
        EXPECT_LE(len, d);
        EXPECT_LE(d, 254);
        // A copy may only reach back over bytes already produced.
        EXPECT_LE(static_cast<std::size_t>(d), pos);
        pos += len;
        j += 3;
    }
    EXPECT_EQ(pos, in.size());
    // Four literals, then copies of 4, 8, 16, ... up to 254 bytes.
    EXPECT_EQ(Bytes(encoded.begin() + 12, encoded.begin() + 19),
              (Bytes{0x55, 0x55, 0x55, 0x55, 0x00, 0x05, 0x04}));
}

// All 256 values once need 12 header bytes, 2 for the doubled escape and 255 literals, 269 in all,
// one more than this buffer holds.
TEST(LzssEncode, RefusesAnOutputBufferThatIsTooSmall) {
    const Bytes in = range(0, 255);
    Bytes out(12 + 256, 0); // needs 269
    EXPECT_FALSE(lzssEncode(in, in.size(), out));
    // Eleven bytes cannot even hold the header, so an empty input fails too.
    Bytes tiny(11, 0);
    EXPECT_FALSE(lzssEncode(Bytes{}, 0, tiny));
    EXPECT_FALSE(lzssEncode(in, in.size() + 1, out)); // count beyond the input
}

// Only the first 8 bytes, "ABCDABCD", are encoded, and the header records 8 as the original size.
TEST(LzssEncode, EncodesOnlyTheGivenCount) {
    const Bytes in = bytesOf("ABCDABCDxyz");
    Bytes out(64, 0);
    ASSERT_EQ(lzssEncode(in, 8, out), 19u);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 19),
              concat({header(8, 19, 0), bytesOf("ABCD"), {0x00, 0x05, 0x04}}));
}

// Inputs of very different character: the chained search must match the plain scan byte for
// byte, and the stream must decode back.
std::vector<Bytes> varietyOfInputs() {
    // A fixed seed makes the inputs the same on every run, so a failure can be repeated.
    std::mt19937 rng(20190117);
    std::vector<Bytes> inputs;
    // Multiplying by 256 / alphabet spreads the few values over the byte range; with 256 values
    // the factor is 1.
    for (int alphabet : {2, 3, 5, 16, 256}) {
        for (std::size_t n : {1u, 7u, 255u, 600u, 3000u}) {
            Bytes b(n);
            for (auto& x : b) {
                x = static_cast<std::uint8_t>(rng() % alphabet * (256 / alphabet));
            }
            inputs.push_back(b);
        }
    }
    // Periods around 254 and 255 sit at the largest distance the tests show for a copy, so matches
    // fall just inside and just outside its reach.
    for (int period : {1, 3, 4, 100, 253, 254, 255, 300}) {
        Bytes b(2000);
        for (std::size_t i = 0; i < b.size(); ++i) {
            b[i] = static_cast<std::uint8_t>((i % period) * 7 + 1);
        }
        inputs.push_back(b);
    }
    // Repeated blocks with small edits, like tone slots that differ in a few values.
    Bytes block(192);
    for (auto& x : block) {
        x = static_cast<std::uint8_t>(rng() % 8);
    }
    Bytes edited;
    for (int k = 0; k < 40; ++k) {
        Bytes copy = block;
        copy[rng() % copy.size()] = static_cast<std::uint8_t>(rng());
        copy[rng() % copy.size()] = static_cast<std::uint8_t>(rng());
        edited.insert(edited.end(), copy.begin(), copy.end());
    }
    inputs.push_back(edited);
    return inputs;
}

Bytes projectImage() {
    // Seven instrument tones of 79 values, two effect tones, the sample groups and mGrp, mNum;
    // value() takes the built image, so the test depends on building it succeeding.
    ProjectContent content;
    for (int k = 0; k < 7; ++k) {
        std::vector<std::int16_t> values;
        for (int i = 0; i < 79; ++i) {
            values.push_back(static_cast<std::int16_t>((i * (k + 3)) % 120 - 20));
        }
        content.instTones.push_back(makeTone(0, "Inst " + std::to_string(k), values));
    }
    content.effectTones.push_back(
        makeTone(2, "Hall", {3, 50, 20, 7, 100, 0,  0, 80,   0,  0, 30, 0,   1,
                             0, 0,  2,  0, 0,   70, 0, -120, 10, 1, 50, 300, 0}));
    content.effectTones.push_back(
        makeTone(9, "Zone", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0, -120, 10, 1, 50, 300, 0}));
    content.groups = sampleGroups();
    content.mGrp = 3;
    content.mNum = 1;
    return buildProjectImage(content).value();
}

// Both outputs are compared in full, past the returned size too, so neither encoder may write
// beyond the stream into the zero-filled rest.
TEST(LzssEncode, ChainedSearchMatchesThePlainScan) {
    auto inputs = varietyOfInputs();
    inputs.push_back(projectImage());
    for (std::size_t c = 0; c < inputs.size(); ++c) {
        const auto& in = inputs[c];
        Bytes fast(ProjectBufferSize, 0);
        Bytes plain(ProjectBufferSize, 0);
        const auto fastSize = lzssEncode(in, in.size(), fast);
        const auto plainSize = lzssEncodePlain(in, in.size(), plain);
        ASSERT_TRUE(fastSize && plainSize) << "input " << c;
        ASSERT_EQ(*fastSize, *plainSize) << "input " << c;
        EXPECT_EQ(fast, plain) << "input " << c;

        Bytes decoded(in.size());
        // Only the first fastSize bytes are the stream; the rest of the transfer buffer is zero
        // padding.
        const auto r = lzssDecode(std::span(fast).first(*fastSize), decoded);
        ASSERT_TRUE(r.ok()) << "input " << c << ": " << lzssDecodeErrorText(r.error);
        EXPECT_EQ(decoded, in) << "input " << c;
    }
}

// A project image must both shrink and come back unchanged through lzssDecompress, capped at
// ProjectBufferSize.
TEST(LzssEncode, ProjectImageFitsTheTransferBuffer) {
    const Bytes image = projectImage();
    const Bytes encoded = encode(image);
    EXPECT_LT(encoded.size(), image.size());
    const auto back = lzssDecompress(encoded, ProjectBufferSize);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, image);
}

TEST(LzssEncode, IncompressibleInputStaysWithinTheBound) {
    // Every value 128 times in a shuffled order: nothing repeats within reach, and the escape
    // value (0) is doubled every time it occurs.
    Bytes in;
    // Each block is shuffled with its own seed r, so the 127 blocks differ but stay the same from
    // run to run.
    for (int r = 0; r < 127; ++r) {
        auto b = range(0, 255);
        std::shuffle(b.begin(), b.end(), std::mt19937(r));
        in.insert(in.end(), b.begin(), b.end());
    }
    const auto encoded = lzssCompress(in);
    ASSERT_TRUE(encoded);
    // The bound is one extra byte per 256 input bytes for the doubled escape, plus the header:
    // 32512 + 127 + 12 bytes here.
    EXPECT_LE(encoded->size(), in.size() + in.size() / 256 + 12);
    EXPECT_EQ(lzssDecompress(*encoded, in.size()), in);
}

struct CorruptCase {
    const char* name;
    Bytes stream;
    std::size_t outputSize;
    LzssDecodeError expected;
};

class LzssCorruptStream : public ::testing::TestWithParam<CorruptCase> {};

// Corrupt streams must end in the named error and must never write outside the span they were
// given.
TEST_P(LzssCorruptStream, IsRefusedWithoutWritingOutsideTheBuffer) {
    const auto& c = GetParam();
    // Guard bytes on both sides of the output buffer must survive untouched.
    Bytes backing(c.outputSize + 64, 0xEE);
    // The output is a window 32 bytes into the backing buffer, so each side keeps 32 guard bytes
    // of 0xEE.
    auto out = std::span(backing).subspan(32, c.outputSize);
    const auto r = lzssDecode(c.stream, out);
    EXPECT_EQ(r.error, c.expected) << lzssDecodeErrorText(r.error);
    EXPECT_FALSE(r.ok());
    for (std::size_t i = 0; i < 32; ++i) {
        ASSERT_EQ(backing[i], 0xEE);
        ASSERT_EQ(backing[backing.size() - 1 - i], 0xEE);
    }
}

const Bytes Abcd = bytesOf("ABCD");

// Every case breaks one rule at a time; Abcd supplies four literals so that copies have bytes to
// refer to.
INSTANTIATE_TEST_SUITE_P(
    Streams, LzssCorruptStream,
    ::testing::Values(
        CorruptCase{"ShortHeader", Bytes(11, 0), 64, LzssDecodeError::ShortHeader},
        CorruptCase{"EscapeAbove255", concat({header(4, 16, 256), Abcd}), 64,
                    LzssDecodeError::BadEscapeCode},
        CorruptCase{"PressSizeBelowHeader", concat({header(0, 11, 0), Abcd}), 64,
                    LzssDecodeError::BadPressSize},
        CorruptCase{"PressSizeBeyondStream", concat({header(4, 17, 0), Abcd}), 64,
                    LzssDecodeError::StreamTooShort},
        CorruptCase{"OriginalSizeBeyondBuffer", stream(65, 0, Abcd), 64,
                    LzssDecodeError::OutputTooSmall},
        CorruptCase{"EscapeAtEnd", stream(4, 0, concat({Abcd, {0x00}})), 64,
                    LzssDecodeError::TruncatedToken},
        CorruptCase{"CopyWithoutLength", stream(8, 0, concat({Abcd, {0x00, 0x05}})), 64,
                    LzssDecodeError::TruncatedToken},
        CorruptCase{"CopyBeforeStart", stream(8, 0, concat({Abcd, {0x00, 0x06, 0x04}})), 64,
                    LzssDecodeError::CopyOutOfRange},
        CorruptCase{"CopyAsFirstToken", stream(4, 9, {0x09, 0x01, 0x01}), 64,
                    LzssDecodeError::CopyOutOfRange},
        CorruptCase{"CopyLongerThanDistance", stream(9, 0, concat({Abcd, {0x00, 0x05, 0x05}})), 64,
                    LzssDecodeError::CopyOutOfRange},
        // With escape 9, distance byte 0 means d = 0: the source would be the write position.
        CorruptCase{"DistanceZero", stream(5, 9, concat({Abcd, {0x09, 0x00, 0x01}})), 64,
                    LzssDecodeError::CopyOutOfRange},
        CorruptCase{"LiteralsPastBuffer", stream(4, 0, bytesOf("ABCDE")), 4,
                    LzssDecodeError::OutputOverflow},
        CorruptCase{"CopyPastBuffer", stream(6, 0, concat({Abcd, {0x00, 0x05, 0x04}})), 6,
                    LzssDecodeError::OutputOverflow},
        CorruptCase{"FewerBytesThanOriginalSize", stream(10, 0, Abcd), 64,
                    LzssDecodeError::SizeMismatch},
        CorruptCase{"HeaderOnlyButOriginalSizeSet", header(32512, 12, 0), 32768,
                    LzssDecodeError::SizeMismatch}),
    [](const auto& info) { return std::string(info.param.name); });

// With escape 0, zero bytes read as tokens would decode as escaped literal zeros; decoding must
// stop at pressSize 16 and give just "ABCD".
TEST(LzssDecode, IgnoresBytesAfterPressSize) {
    // The transfer buffer is larger than the stream; what follows the stream is not payload.
    Bytes s = concat({stream(4, 0, Abcd), Bytes(100, 0x00)});
    Bytes out(32, 0);
    const auto r = lzssDecode(s, out);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 4), Abcd);
}

TEST(LzssDecode, RandomDamageNeverEscapesTheBuffers) {
    // The header of the good stream is never damaged, so originalSize and pressSize stay valid and
    // the damage reaches token parsing.
    const Bytes good = encode(projectImage());
    std::mt19937 rng(7);
    Bytes backing(ProjectBufferSize + 64);
    for (int round = 0; round < 300; ++round) {
        Bytes damaged = good;
        for (int k = 0; k < 3; ++k) {
            // Three random payload bytes are overwritten; the index starts at 12 so the header is
            // kept.
            damaged[12 + rng() % (damaged.size() - 12)] = static_cast<std::uint8_t>(rng());
        }
        if (round % 3 == 0) {
            // Every third round cuts the stream to between 12 bytes and one byte short of its
            // length, always shorter than its pressSize.
            damaged.resize(12 + rng() % (damaged.size() - 12));
        }
        std::fill(backing.begin(), backing.end(), 0xEE);
        auto out = std::span(backing).subspan(32, ProjectImageSize);
        const auto r = lzssDecode(damaged, out);
        EXPECT_LE(r.produced, out.size());
        for (std::size_t i = 0; i < 32; ++i) {
            ASSERT_EQ(backing[i], 0xEE);
            ASSERT_EQ(backing[backing.size() - 1 - i], 0xEE);
        }
        // A damaged stream may still decode, but only with exactly the original size.
        if (r.ok()) {
            EXPECT_EQ(r.produced, ProjectImageSize);
        }
    }
}

} // namespace
