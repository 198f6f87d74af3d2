// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers shared by the file targets: how the first byte of an input shapes the file, and a
// scratch folder of this process for files that go through the disk.

#include "model/byte_order.h"
#include "model/tone_image.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <unistd.h>
#include <vector>

namespace vimbal::fuzz {

// Random bytes almost never carry the right byte sum, so the fuzzer would only ever see the
// checksum refusal. Bit 0 of the first byte asks for the sum to be stored over the last four
// bytes of the file, so the checks behind the sum get explored too.
inline std::vector<std::uint8_t> fileFromInput(std::span<const std::uint8_t> input,
                                               std::size_t checksumAt) {
    if (input.empty()) {
        return {};
    }
    std::vector<std::uint8_t> file(input.begin() + 1, input.end());
    if ((input[0] & 1) && file.size() >= checksumAt + 4) {
        writeU32(file, checksumAt, byteSum32(std::span(file).first(checksumAt)));
    }
    return file;
}

// A folder of this process, removed at exit (kept alive until then on purpose).
inline const std::filesystem::path& scratchFolder() {
    static const std::filesystem::path* folder = [] {
        auto* path = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                               ("vimbal-fuzz-" + std::to_string(::getpid())));
        std::filesystem::create_directories(*path);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(*folder, ec);
        });
        return path;
    }();
    return *folder;
}

} // namespace vimbal::fuzz
