#include "project_stream.h"

#include "model/byte_order.h"
#include "model/lzss.h"
#include "model/project_file.h"

namespace vimbal::sim {

std::vector<std::uint8_t> projectPacket(std::span<const std::uint8_t> image) {
    std::vector<std::uint8_t> packet(2 + ProjectBufferSize, 0);
    const auto size = lzssEncode(image, image.size(),
                                 std::span<std::uint8_t>(packet).subspan(2, ProjectBufferSize));
    if (!size) {
        return {};
    }
    packet.resize(2 + *size);
    writeU16(packet, 0, static_cast<std::uint16_t>(*size));
    return packet;
}

std::optional<std::vector<std::uint8_t>> decodeProjectStream(std::span<const std::uint8_t> stream) {
    return lzssDecompress(stream, ProjectBufferSize);
}

} // namespace vimbal::sim
