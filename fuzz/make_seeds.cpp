// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the seed corpora of the fuzz targets from the simulated instrument's project and
// replies, the fixtures the tests use: make_seeds <corpus folder>.

#include "model/lzss.h"
#include "model/project_file.h"
#include "model/tone_file.h"
#include "sim/sim_state.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace vimbal;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The corpus folder from the command line; main sets it before any seed is written, and every seed
// lands in a subfolder of it named after its fuzz target.
fs::path root;

// Writes one corpus file at root/target/name, creating the target's folder first; the truncating
// open means running the tool again replaces each seed rather than appending to it.
void seed(const std::string& target, const std::string& name, const Bytes& bytes) {
    fs::create_directories(root / target);
    std::ofstream out(root / target / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Puts one control byte before the payload, because every target reads data[0] as a selector or
// flag set and the rest as its input; withFirst(1, {a, b}) gives {1, a, b}.
Bytes withFirst(std::uint8_t first, const Bytes& rest) {
    Bytes out{first};
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

Bytes text(std::uint8_t first, const std::string& s) {
    return withFirst(first, Bytes(s.begin(), s.end()));
}

// Sends a command to the simulated instrument and returns its reply bytes as text; every call goes
// to the same state, so the replies describe the same project.
std::string reply(sim::SimState& state, const std::string& command) {
    const auto r = state.handleCommand(command);
    return {r.bytes.begin(), r.bytes.end()};
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_seeds CORPUS_FOLDER\n";
        return 2;
    }
    root = argv[1];
    sim::SimState state;
    const Bytes project = state.projectImage();
    // The same tone file seeds the LZSS, tone file and show targets.
    const Bytes toneFile = *buildToneFile(state.editBuffers());

    // The compressed project is a stream that decodeAsStream should accept; the tone file and the
    // repeated pattern are mostly raw data for encodeAsImage, and the pattern gives the encoder
    // matches against earlier positions.
    seed("lzss_fuzz", "sim_project_stream", *lzssCompress(project));
    seed("lzss_fuzz", "tone_file", toneFile);
    seed("lzss_fuzz", "repeats", Bytes{1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 7});

    // First byte 1: the byte sum is stored before the checks; 0: the bytes as they are.
    seed("tone_file_fuzz", "sim_edit_buffers", withFirst(1, toneFile));
    Bytes older = toneFile;
    // Four stores replace the first bytes so that they read 0x20161213 least significant byte
    // first, giving the checks a second identifier to walk through.
    older[0] = 0x13, older[1] = 0x12, older[2] = 0x16, older[3] = 0x20; // 0x20161213
    seed("tone_file_fuzz", "older_identifier", withFirst(1, older));
    // First byte 0 makes fileFromInput keep the bytes exactly as built, so the sum stored here is
    // not overwritten.
    seed("tone_file_fuzz", "unsealed", withFirst(0, toneFile));

    seed("project_file_fuzz", "sim_project", withFirst(1, project));

    // First byte: the parser (see reply_parsers_fuzz.cpp).
    seed("reply_parsers_fuzz", "mode", text(0, reply(state, "vMG1")));
    // Each first byte here is the data[0] % 8 case of reply_parsers_fuzz; the effect names are
    // literal text of three lines, because case 6 wants exactly three.
    seed("reply_parsers_fuzz", "levels", text(1, reply(state, "vMG8")));
    seed("reply_parsers_fuzz", "current_tone", text(2, reply(state, "vMGA")));
    seed("reply_parsers_fuzz", "tone_names", text(3, reply(state, "vMGB")));
    seed("reply_parsers_fuzz", "group_list", text(4, reply(state, "vMGD:0")));
    seed("reply_parsers_fuzz", "inst_names", text(5, reply(state, "vMGE:0")));
    seed("reply_parsers_fuzz", "effect_names", text(6, "Reverb\r\nDelay\r\nChorus\r\n"));
    seed("reply_parsers_fuzz", "inst_edit_buffer", text(7, reply(state, "vME6:0,2,1")));
    seed("reply_parsers_fuzz", "effect_edit_buffer", text(7, reply(state, "vME6:1,2,1")));

    // First byte: the entry scale; second: the field's position.
    int n = 0;
    // The two literals after the full-width text are adjacent, so they join into one entry and the
    // list holds 18 texts; n runs from 1 to 18.
    for (const char* typed : {"2.55", "-100", "+7", "C0", "L10", "r5", "127", "A4", "C#4", ".8",
                              "T16", "1.5", "120", "OFF", "ON", "\xEF\xBC\x91\xEF\xBC\x92",
                              "\xE3\x80\x80"
                              "12 ",
                              "0.0001"}) {
        ++n;
        // The seed is {n * 7, n, text}: n * 7 picks the scale, n the field position. For n = 3 the
        // first byte is 21, so multiply index 21 % 5 = 1 (×10) and divide index (21 / 5) % 6 = 4
        // (÷10).
        seed(
            "typed_text_fuzz", "typed_" + std::to_string(n),
            withFirst(static_cast<std::uint8_t>(n * 7), text(static_cast<std::uint8_t>(n), typed)));
    }

    // First byte: bit 0 seal the sum, bit 1 project file, bit 2 --tsv.
    seed("show_fuzz", "tone_file", withFirst(1, toneFile));
    // 5 is seal plus --tsv; 3 is seal plus project, where show_fuzz ignores bit 2 anyway.
    seed("show_fuzz", "tone_file_tsv", withFirst(5, toneFile));
    seed("show_fuzz", "project_file", withFirst(3, project));
    return 0;
}
