// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Byte-oriented LZ77 compression of project images: back-references are marked by an escape
// byte (the least frequent byte value of the input), a literal escape byte is doubled, and a
// 12-byte LZSSInfo header carries the sizes and the escape byte.

#include "records.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vimbal {

inline constexpr std::size_t LzssMaxStreamSize = 65535;
inline constexpr int LzssMinMatch = 4;
inline constexpr int LzssMaxMatch = 254;
inline constexpr int LzssMaxDistance = 254;

// Reads the 12-byte header; empty when fewer than 12 bytes are given.
std::optional<LZSSInfo> readLzssInfo(std::span<const std::uint8_t> stream);
// Writes the header into bytes 0..11 of `out` (which must hold at least 12 bytes).
void writeLzssInfo(std::span<std::uint8_t> out, const LZSSInfo& info);

// The escape byte for `input`: the least frequent value, the lowest one on ties.
std::uint8_t lzssEscapeByte(std::span<const std::uint8_t> input);

// Compresses the first `count` bytes of `input` into `out` (header included) and returns the
// total compressed size. Empty when `count` exceeds the input, or when the stream would not fit
// into `out` or would exceed 65535 bytes; `out` may then hold a partial stream.
std::optional<std::size_t> lzssEncode(std::span<const std::uint8_t> input, std::size_t count,
                                      std::span<std::uint8_t> out);

// The encoder as a plain scan of all 254 preceding positions at every input position. It
// produces exactly the same bytes as lzssEncode and serves as its reference.
std::optional<std::size_t> lzssEncodePlain(std::span<const std::uint8_t> input, std::size_t count,
                                           std::span<std::uint8_t> out);

// Convenience: the whole compressed stream of `input` (empty optional when it cannot be encoded).
std::optional<std::vector<std::uint8_t>> lzssCompress(std::span<const std::uint8_t> input);

enum class LzssDecodeError {
    None,
    ShortHeader,    // fewer than 12 bytes
    BadEscapeCode,  // encodeCode above 255
    BadPressSize,   // pressSize below the header size
    StreamTooShort, // pressSize larger than the bytes given
    OutputTooSmall, // originalSize larger than the output buffer
    TruncatedToken, // an escape token cut off at the end of the payload
    CopyOutOfRange, // a back-reference reaching before 0 or past the write position
    OutputOverflow, // more output than the buffer holds
    SizeMismatch,   // the tokens produced a different number of bytes than originalSize
};

struct LzssDecodeResult {
    LzssDecodeError error = LzssDecodeError::None;
    std::uint32_t originalSize = 0; // from the header (0 when the header is unreadable)
    std::size_t produced = 0;       // bytes written to the output buffer
    bool ok() const { return error == LzssDecodeError::None; }
};

// Decodes `stream` (header first) into `out`. Never reads outside `stream` nor writes outside
// `out`; any invalid stream is reported as an error, never as a partial success.
LzssDecodeResult lzssDecode(std::span<const std::uint8_t> stream, std::span<std::uint8_t> out);

// Convenience: the decoded bytes, refusing streams that would produce more than `maxSize` bytes.
std::optional<std::vector<std::uint8_t>> lzssDecompress(std::span<const std::uint8_t> stream,
                                                        std::size_t maxSize);

const char* lzssDecodeErrorText(LzssDecodeError error);

} // namespace vimbal
