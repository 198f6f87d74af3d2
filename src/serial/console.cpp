// SPDX-License-Identifier: GPL-3.0-or-later
#include "console.h"

#include <cstdio>

namespace vimbal {

// The stream is flushed after each line break, so every line shows at once even when standard
// output is a pipe or a file.
ConsoleSink stdoutConsole() {
    return [](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    };
}

// The lambda ignores its argument, so nothing given to this sink is kept or shown.
ConsoleSink silentConsole() {
    return [](const std::string&) {};
}

} // namespace vimbal
