// SPDX-License-Identifier: GPL-3.0-or-later
// The LZSS codec on outside bytes: the input is decoded as a compressed stream (as a project
// download is) and compressed as an image (as a project upload is).

#include "fuzz_check.h"
#include "model/lzss.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace {

using namespace vimbal;

constexpr std::size_t BufferSize = 32768; // the transfer buffers
// The plain encoder scans every earlier position at every position: compared on shorter inputs
// only, or it would take most of the fuzzing time.
constexpr std::size_t PlainCompareLimit = 1024;

void decodeAsStream(std::span<const std::uint8_t> stream) {
    std::vector<std::uint8_t> out(BufferSize, 0xEE);
    const LzssDecodeResult r = lzssDecode(stream, out);
    FUZZ_CHECK(r.produced <= out.size());
    if (r.ok()) {
        const auto info = readLzssInfo(stream);
        FUZZ_CHECK(info.has_value());
        FUZZ_CHECK(r.originalSize == info->originalSize);
        FUZZ_CHECK(r.produced == info->originalSize);
    }
    FUZZ_CHECK(lzssDecodeErrorText(r.error) != nullptr);
}

void encodeAsImage(std::span<const std::uint8_t> input) {
    std::vector<std::uint8_t> fast(LzssMaxStreamSize + 16);
    const auto fastSize = lzssEncode(input, input.size(), fast);
    if (input.size() <= PlainCompareLimit) {
        std::vector<std::uint8_t> plain(fast.size());
        const auto plainSize = lzssEncodePlain(input, input.size(), plain);
        FUZZ_CHECK(fastSize == plainSize);
        FUZZ_CHECK(
            !fastSize ||
            std::equal(fast.begin(), fast.begin() + static_cast<long>(*fastSize), plain.begin()));
    }
    if (!fastSize) {
        return;
    }
    std::vector<std::uint8_t> decoded(input.size() + 1, 0xEE);
    const LzssDecodeResult r = lzssDecode(std::span(fast).first(*fastSize), decoded);
    FUZZ_CHECK(r.ok());
    FUZZ_CHECK(r.produced == input.size());
    FUZZ_CHECK(std::equal(input.begin(), input.end(), decoded.begin()));
    // A shorter count compresses only that prefix.
    if (!input.empty()) {
        const std::size_t count = input.size() / 2;
        const auto half = lzssEncode(input, count, fast);
        FUZZ_CHECK(half.has_value());
        const auto back = lzssDecompress(std::span(fast).first(*half), BufferSize);
        FUZZ_CHECK(back && back->size() == count &&
                   std::equal(back->begin(), back->end(), input.begin()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    decodeAsStream(bytes);
    if (size <= BufferSize) {
        encodeAsImage(bytes);
    }
    return 0;
}
