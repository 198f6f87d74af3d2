// SPDX-License-Identifier: GPL-3.0-or-later
#include "project_stream.h"

#include "model/byte_order.h"
#include "model/lzss.h"
#include "model/project_file.h"

#include <algorithm>

namespace vimbal::sim {

// Compresses the image into a zeroed buffer that leaves 2 bytes in front for the length; an empty
// packet means lzssEncode produced nothing.
std::vector<std::uint8_t> projectPacket(std::span<const std::uint8_t> image) {
    std::vector<std::uint8_t> packet(2 + ProjectBufferSize, 0);
    const auto size = lzssEncode(image, image.size(),
                                 std::span<std::uint8_t>(packet).subspan(2, ProjectBufferSize));
    if (!size) {
        return {};
    }
    // Trim to the length field plus the compressed bytes, then record that count in the field.
    packet.resize(2 + *size);
    writeU16(packet, 0, static_cast<std::uint16_t>(*size));
    return packet;
}

bool flipLiteralBit(std::vector<std::uint8_t>& packet, std::size_t imageOffset) {
    const std::span<const std::uint8_t> stream =
        std::span(packet).subspan(std::min<std::size_t>(2, packet.size()));
    const auto info = readLzssInfo(stream);
    // Refuse when the header cannot be read, the escape code does not fit in a byte, or the stated
    // size runs past the stream.
    if (!info || info->encodeCode > 255 || info->pressSize > stream.size()) {
        return false;
    }
    const auto escape = static_cast<std::uint8_t>(info->encodeCode);
    std::size_t out = 0; // image offset of the next decoded byte
    // The loop runs from after the header to pressSize, so pressSize counts from the stream's
    // start, header included.
    for (std::size_t j = 2 + LZSSHeaderSize; j < 2 + info->pressSize;) {
        if (packet[j] != escape) {
            if (out >= imageOffset) {
                // Flip bit 0 unless that gives the escape byte, then bit 1: with escape 0x41, a
                // literal 0x40 becomes 0x42.
                packet[j] ^= (packet[j] ^ 0x01) == escape ? 0x02 : 0x01;
                return true;
            }
            ++out;
            ++j;
        } else if (j + 1 < packet.size() && packet[j + 1] == escape) {
            ++out; // a doubled escape stands for one literal escape byte
            j += 2;
        } else if (j + 2 < packet.size()) {
            // Any other byte after the escape starts a three-byte code whose third byte adds that
            // many decoded bytes.
            out += packet[j + 2];
            j += 3;
        } else {
            // An escape cut short by the packet's end cannot be walked further.
            return false;
        }
    }
    return false;
}

std::optional<std::vector<std::uint8_t>> decodeProjectStream(std::span<const std::uint8_t> stream) {
    return lzssDecompress(stream, ProjectBufferSize);
}

} // namespace vimbal::sim
