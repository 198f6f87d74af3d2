// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tones, tone files, project files and a scratch folder for the library tests.

#include "catalogue/effect_tables.h"
#include "model/project_builder.h"
#include "model/tone_file.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace vimbal::testing {

using Bytes = std::vector<std::uint8_t>;

// An Inst tone whose values depend on `seed`.
inline ProjectToneData inst(const std::string& name, int seed) {
    // 79 values, each (i * 7 + seed * 13) % 200. For seed 1 they start 13, 20, 27; seed 2 starts
    // at 26. Different seeds give different values, and the algorithm passed is 0.
    std::vector<std::int16_t> v(79);
    for (int i = 0; i < 79; ++i) {
        v[static_cast<std::size_t>(i)] = static_cast<std::int16_t>((i * 7 + seed * 13) % 200);
    }
    return makeTone(0, name, v);
}

// An Effect tone of the delay algorithm whose values depend on `seed`.
inline ProjectToneData effect(const std::string& name, int seed) {
    // As many values as the delay algorithm has parameters, each (i * 3 + seed) % 100. Seed 1
    // gives 1, 4, 7, ….
    std::vector<std::int16_t> v(static_cast<std::size_t>(effectParamCount(EffectAlgoDelay)));
    for (std::size_t i = 0; i < v.size(); ++i) {
        v[i] = static_cast<std::int16_t>((static_cast<int>(i) * 3 + seed) % 100);
    }
    return makeTone(EffectAlgoDelay, name, v);
}

inline Bytes toneFile(const ProjectToneData& i, const ProjectToneData& e) {
    // value() takes the built file bytes, so these fixtures rely on building succeeding for the
    // tones given.
    return buildToneFile({i, e}).value();
}

// A project whose 80 + 80 slots repeat the given tones.
inline Bytes projectFile(std::vector<ProjectToneData> insts, std::vector<ProjectToneData> effects) {
    // For example, two Inst tones fill the 80 Inst slots as 40 each, which is why the library
    // counts 40 sightings of each.
    ProjectContent content;
    content.instTones = std::move(insts);
    content.effectTones = std::move(effects);
    return buildProjectImage(content).value();
}

inline void writeBytes(const std::filesystem::path& file, const Bytes& bytes) {
    // Parent folders are made first, so nested paths such as in/gig/kit.prm can be written
    // directly. An existing file is overwritten.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes readBytes(const std::filesystem::path& file) {
    // Reads the whole file as bytes. A file that cannot be opened reads as an empty vector.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ScratchFolder {
  public:
    // The process id and a per-process counter make each folder's name distinct, both across test
    // processes and across several folders in one test. Any leftover folder of the same name is
    // removed first.
    explicit ScratchFolder(const std::string& what = "library") {
        path_ = std::filesystem::temp_directory_path() /
                ("vimbal-" + what + "-test-" + std::to_string(::getpid()) + "-" +
                 std::to_string(next_++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        // The error_code overload keeps cleanup from throwing in the destructor.
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
    // Raised by one for each folder made in this process.
    static inline int next_ = 0;
};

} // namespace vimbal::testing
