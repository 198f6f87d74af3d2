// SPDX-License-Identifier: GPL-3.0-or-later
// Compression of a whole project image, as done for every project upload and download.
//
// The realistic image holds the 20 factory Inst and 20 factory Effect tones four times over,
// each later copy renamed and with a few values changed the way a player edits tones, and the
// eight sample groups. The blank image (all slots empty) is the slowest case for the search.

#include "catalogue/factory_tones.h"
#include "model/lzss.h"
#include "model/project_builder.h"
#include "model/project_file.h"

#include <benchmark/benchmark.h>
#include <stdexcept>

using namespace vimbal;

namespace {

// Repeats the factory tones until `slots` are filled, so `library` must not be empty. Copy index
// is k / library.size(): the first pass keeps the factory tones as they are. Each later copy gets
// the first 13 characters of the name plus " " and copy + 1, and three values shifted. For
// example, with 20 tones and k = 25 the base is tone 5 and the copy is 1. The name ends " 2", and
// the values at (175 + 13e) % pNum are raised by 3 - e.
std::vector<ProjectToneData> editedCopies(const std::vector<FactoryProjectToneData>& library,
                                          int slots) {
    std::vector<ProjectToneData> tones;
    for (int k = 0; k < slots; ++k) {
        const auto& base = library[k % library.size()];
        ProjectToneData tone = toProjectTone(base);
        const int copy = k / static_cast<int>(library.size());
        if (copy > 0) {
            tone.name = base.name.substr(0, 13) + " " + std::to_string(copy + 1);
            for (int e = 0; e < 3; ++e) {
                const auto at = static_cast<std::size_t>((k * 7 + e * 13) % tone.pNum);
                tone.pVal[at] = static_cast<std::int16_t>(tone.pVal[at] + copy * 3 - e);
            }
        }
        tones.push_back(std::move(tone));
    }
    return tones;
}

// Fills every Inst and Effect slot. A failed build throws here rather than letting the benchmark
// measure an empty image.
std::vector<std::uint8_t> realisticImage() {
    ProjectContent content;
    content.instTones = editedCopies(factoryInstTones(), Dsp1PatchNum);
    content.effectTones = editedCopies(factoryEffectTones(), Dsp2PatchNum);
    content.groups = sampleGroups();
    content.mGrp = 1;
    content.mNum = 4;
    auto image = buildProjectImage(content);
    if (!image) {
        throw std::runtime_error("factory tones do not fit their slots");
    }
    return *image;
}

std::vector<std::uint8_t> blankImage() {
    ProjectContent content;
    content.groups = sampleGroups();
    return buildProjectImage(content).value();
}

// Both images are built once, on the first call, and shared by every benchmark after that. 0
// selects the realistic image, any other value the blank one.
const std::vector<std::uint8_t>& image(int which) {
    static const auto realistic = realisticImage();
    static const auto blank = blankImage();
    return which == 0 ? realistic : blank;
}

// One body serves each encoder passed as the template argument. The output buffer is allocated
// once outside the timed loop. A failed encode records 0 compressed bytes.
template <auto Encode> void encodeBench(benchmark::State& state) {
    const auto& in = image(static_cast<int>(state.range(0)));
    std::vector<std::uint8_t> out(ProjectBufferSize, 0);
    std::size_t size = 0;
    for (auto _ : state) {
        size = Encode(in, in.size(), out).value_or(0);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["compressed_bytes"] = static_cast<double>(size);
    // The ratio is compressed over uncompressed size, so 3,000 bytes from 30,000 reads as 10.
    state.counters["ratio_pct"] = 100.0 * static_cast<double>(size) / in.size();
    // Throughput counts input bytes, so encode and decode rates compare on the same uncompressed
    // size.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
    state.SetLabel(state.range(0) == 0 ? "realistic" : "blank");
}

void BM_LzssDecode(benchmark::State& state) {
    const auto& in = image(static_cast<int>(state.range(0)));
    // Compression runs once, untimed. Each round decodes that same stream and stops on a short or
    // failed result.
    const auto stream = lzssCompress(in).value();
    std::vector<std::uint8_t> out(ProjectBufferSize, 0);
    for (auto _ : state) {
        const auto r = lzssDecode(stream, out);
        if (!r.ok() || r.produced != in.size()) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["compressed_bytes"] = static_cast<double>(stream.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
    state.SetLabel(state.range(0) == 0 ? "realistic" : "blank");
}

} // namespace

// Both encoders are registered from the same template, so names are set explicitly. Arg 0 selects
// the realistic image, 1 the blank one.
BENCHMARK(encodeBench<lzssEncode>)
    ->Name("BM_LzssEncode")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(encodeBench<lzssEncodePlain>)
    ->Name("BM_LzssEncodePlainScan")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzssDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
