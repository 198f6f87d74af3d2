// SPDX-License-Identifier: GPL-3.0-or-later
#include "lzss.h"

#include "byte_order.h"

#include <array>

namespace vimbal {

namespace {

struct Match {
    // A length of 0 means no usable match was found.
    int length = 0;
    int distance = 0;
};

// Length of the match at distance d: grows while inside the input, shorter than d, and equal.
int matchLength(std::span<const std::uint8_t> in, std::size_t n, std::size_t i, int d, int from) {
    // The caller guarantees d <= i. Because k stops at d, a match never reaches past the position
    // it starts from.
    int k = from;
    while (i + k < n && k < d && in[i - d + k] == in[i + k]) {
        ++k;
    }
    return k;
}

Match plainSearch(std::span<const std::uint8_t> in, std::size_t n, std::size_t i) {
    Match best;
    // Tries every distance from 1 up to the window or the current position. The strict > keeps the
    // nearest distance when lengths tie. Runs shorter than LzssMinMatch are ignored.
    for (int d = 1; d <= LzssMaxDistance && static_cast<std::size_t>(d) <= i; ++d) {
        if (in[i - d] != in[i]) {
            continue;
        }
        const int k = matchLength(in, n, i, d, 1);
        if (k >= LzssMinMatch && k > best.length) {
            best = {k, d};
        }
    }
    return best;
}

// Writes the tokens with `search` choosing each back-reference, then the header.
template <class Search>
std::optional<std::size_t> encodeWith(std::span<const std::uint8_t> input, std::size_t n,
                                      std::span<std::uint8_t> out, Search&& search) {
    if (n > input.size()) {
        return std::nullopt;
    }
    const auto in = input.first(n);
    const std::uint8_t e = lzssEscapeByte(in);
    const std::size_t limit = std::min(out.size(), LzssMaxStreamSize);
    // The header is written last, since its compressed size is only known at the end. Tokens start
    // right after its room.
    if (limit < LZSSHeaderSize) {
        return std::nullopt;
    }
    std::size_t o = LZSSHeaderSize;
    std::size_t i = 0;
    while (i < n) {
        const Match m = search(in, n, i);
        if (m.length > 0) {
            // Every token is checked against the limit, so an output that would not fit returns
            // nullopt instead of being cut off.
            if (o + 3 > limit) {
                return std::nullopt;
            }
            out[o++] = e;
            // The distance code is shifted past e so it can never equal e. Example: with e = 16,
            // distance 5 is written as 5 and distance 16 as 17. lzssDecode undoes this.
            out[o++] = static_cast<std::uint8_t>(m.distance >= e ? m.distance + 1 : m.distance);
            out[o++] = static_cast<std::uint8_t>(m.length);
            i += m.length;
        } else {
            // A literal equal to the escape byte is written doubled as e, e.
            const std::size_t need = in[i] == e ? 2 : 1;
            if (o + need > limit) {
                return std::nullopt;
            }
            out[o++] = in[i];
            if (need == 2) {
                out[o++] = e;
            }
            ++i;
        }
    }
    // The compressed size o counts the header too.
    writeLzssInfo(out, {static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(o), e});
    return o;
}

// The same search as plainSearch, visiting only the distances that can hold a longer match:
// earlier positions of the same byte value are chained through a 256-entry ring (the window is
// 254 bytes), and a distance is tried only when it could beat the best length found so far.
class ChainedSearch {
  public:
    ChainedSearch() {
        head_.fill(-1);
        prev_.fill(-1);
    }

    Match operator()(std::span<const std::uint8_t> in, std::size_t n, std::size_t i) {
        insertUpTo(in, i);
        Match best;
        const int most = static_cast<int>(std::min<std::size_t>(n - i, LzssMaxMatch));
        // The ring keeps only 256 slots. Any position within the window still owns its slot,
        // because no later position with the same low byte has been inserted. The loop stops on
        // the first distance beyond the window, before reading that position's slot. Nearer
        // positions come first, so ties keep the smaller distance.
        for (long p = prev_[i & 0xFF]; p >= 0; p = prev_[p & 0xFF]) {
            const int d = static_cast<int>(i - p);
            if (d > LzssMaxDistance) {
                break;
            }
            // A match at d is at most d long, and it must also agree at position best.length.
            if (d <= best.length ||
                (best.length > 0 && in[p + best.length] != in[i + best.length])) {
                continue;
            }
            const int k = matchLength(in, n, i, d, 1);
            if (k >= LzssMinMatch && k > best.length) {
                best = {k, d};
                // A match of the most bytes still left, capped at LzssMaxMatch, ends the search.
                if (k == most) {
                    break;
                }
            }
        }
        return best;
    }

  private:
    // Links every position up to and including i into the chain of its byte value.
    void insertUpTo(std::span<const std::uint8_t> in, std::size_t i) {
        // next_ persists between calls. The encoder skips ahead over each match, and this loop
        // catches up, which is why each encode uses a fresh ChainedSearch.
        for (; next_ <= static_cast<long>(i); ++next_) {
            const std::uint8_t b = in[next_];
            prev_[next_ & 0xFF] = head_[b];
            head_[b] = next_;
        }
    }

    std::array<long, 256> head_{};
    std::array<long, 256> prev_{};
    long next_ = 0;
};

} // namespace

std::optional<LZSSInfo> readLzssInfo(std::span<const std::uint8_t> stream) {
    if (stream.size() < LZSSHeaderSize) {
        return std::nullopt;
    }
    // Three little-endian words: original size, compressed size including the header, and escape
    // code.
    return LZSSInfo{readU32(stream, 0), readU32(stream, 4), readU32(stream, 8)};
}

void writeLzssInfo(std::span<std::uint8_t> out, const LZSSInfo& info) {
    writeU32(out, 0, info.originalSize);
    writeU32(out, 4, info.pressSize);
    writeU32(out, 8, info.encodeCode);
}

std::uint8_t lzssEscapeByte(std::span<const std::uint8_t> input) {
    std::array<std::size_t, 256> count{};
    for (auto b : input) {
        ++count[b];
    }
    int lowest = 0;
    // Picks the least frequent byte value. On ties the strict < keeps the smaller value.
    for (int v = 1; v < 256; ++v) {
        if (count[v] < count[lowest]) {
            lowest = v;
        }
    }
    return static_cast<std::uint8_t>(lowest);
}

std::optional<std::size_t> lzssEncodePlain(std::span<const std::uint8_t> input, std::size_t count,
                                           std::span<std::uint8_t> out) {
    return encodeWith(input, count, out, plainSearch);
}

std::optional<std::size_t> lzssEncode(std::span<const std::uint8_t> input, std::size_t count,
                                      std::span<std::uint8_t> out) {
    ChainedSearch search;
    return encodeWith(input, count, out, search);
}

std::optional<std::vector<std::uint8_t>> lzssCompress(std::span<const std::uint8_t> input) {
    // Worst case: every byte a doubled escape would need 2n, but the escape byte is the least
    // frequent value, so at most n/256 of them occur.
    std::vector<std::uint8_t> out(LZSSHeaderSize + input.size() + input.size() / 256 + 1);
    auto size = lzssEncode(input, input.size(), out);
    if (!size) {
        return std::nullopt;
    }
    // Trims the buffer to the bytes actually produced. The result is nullopt when the stream would
    // exceed LzssMaxStreamSize.
    out.resize(*size);
    return out;
}

LzssDecodeResult lzssDecode(std::span<const std::uint8_t> stream, std::span<std::uint8_t> out) {
    LzssDecodeResult r;
    const auto info = readLzssInfo(stream);
    if (!info) {
        r.error = LzssDecodeError::ShortHeader;
        return r;
    }
    // The original size is reported even when a later check fails.
    r.originalSize = info->originalSize;
    if (info->encodeCode > 255) {
        r.error = LzssDecodeError::BadEscapeCode;
        return r;
    }
    if (info->pressSize < LZSSHeaderSize) {
        r.error = LzssDecodeError::BadPressSize;
        return r;
    }
    if (info->pressSize > stream.size()) {
        r.error = LzssDecodeError::StreamTooShort;
        return r;
    }
    // The output buffer may be larger than the original size. A stream that produces more is
    // caught by the bounds checks below or by the final size check.
    if (info->originalSize > out.size()) {
        r.error = LzssDecodeError::OutputTooSmall;
        return r;
    }
    const auto payload = stream.subspan(LZSSHeaderSize, info->pressSize - LZSSHeaderSize);
    const auto e = static_cast<std::uint8_t>(info->encodeCode);
    std::size_t i = 0;
    std::size_t j = 0;
    auto fail = [&](LzssDecodeError error) {
        r.error = error;
        r.produced = i;
        return r;
    };
    while (j < payload.size()) {
        if (payload[j] != e) {
            if (i >= out.size()) {
                return fail(LzssDecodeError::OutputOverflow);
            }
            out[i++] = payload[j++];
            continue;
        }
        if (j + 1 >= payload.size()) {
            return fail(LzssDecodeError::TruncatedToken);
        }
        // An escape followed by itself is a literal escape byte, so a code equal to e never
        // reaches the copy case.
        if (payload[j + 1] == e) {
            if (i >= out.size()) {
                return fail(LzssDecodeError::OutputOverflow);
            }
            out[i++] = e;
            j += 2;
            continue;
        }
        if (j + 2 >= payload.size()) {
            return fail(LzssDecodeError::TruncatedToken);
        }
        const std::uint8_t code = payload[j + 1];
        // Example with e = 16: code 17 gives distance 16, and code 5 gives distance 5.
        const std::size_t d = code > e ? code - 1u : code;
        const std::size_t length = payload[j + 2];
        // A distance of 0 or one reaching before the output start is refused. So is a length above
        // the distance, which the encoder never writes.
        if (d == 0 || d > i || length > d) {
            return fail(LzssDecodeError::CopyOutOfRange);
        }
        if (length > out.size() - i) {
            return fail(LzssDecodeError::OutputOverflow);
        }
        // Copies byte by byte. Since length <= d, the source never overlaps the bytes being
        // written.
        for (std::size_t k = 0; k < length; ++k, ++i) {
            out[i] = out[i - d];
        }
        j += 3;
    }
    r.produced = i;
    if (i != info->originalSize) {
        r.error = LzssDecodeError::SizeMismatch;
    }
    return r;
}

std::optional<std::vector<std::uint8_t>> lzssDecompress(std::span<const std::uint8_t> stream,
                                                        std::size_t maxSize) {
    const auto info = readLzssInfo(stream);
    // The claimed size is checked against maxSize before anything is allocated, so a header with a
    // huge size is refused cheaply.
    if (!info || info->originalSize > maxSize) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> out(info->originalSize);
    if (!lzssDecode(stream, out).ok()) {
        return std::nullopt;
    }
    return out;
}

const char* lzssDecodeErrorText(LzssDecodeError error) {
    switch (error) {
    case LzssDecodeError::None:
        return "no error";
    case LzssDecodeError::ShortHeader:
        return "stream shorter than its header";
    case LzssDecodeError::BadEscapeCode:
        return "escape code above 255";
    case LzssDecodeError::BadPressSize:
        return "compressed size smaller than the header";
    case LzssDecodeError::StreamTooShort:
        return "compressed size larger than the stream";
    case LzssDecodeError::OutputTooSmall:
        return "original size larger than the output buffer";
    case LzssDecodeError::TruncatedToken:
        return "token cut off at the end of the stream";
    case LzssDecodeError::CopyOutOfRange:
        return "back-reference outside the decoded data";
    case LzssDecodeError::OutputOverflow:
        return "output larger than the buffer";
    case LzssDecodeError::SizeMismatch:
        return "decoded size differs from the original size";
    }
    // Reached only for values outside the enumeration.
    return "unknown error";
}

} // namespace vimbal
