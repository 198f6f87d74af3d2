// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/inst_randomizer_draws.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace vimbal {

namespace {

// Reads until the buffer is full, retrying after EINTR and giving up on an error or end of file;
// true only when all size bytes arrived.
bool fillFromUrandom(void* buffer, std::size_t size) {
    const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    auto* p = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, p + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return done == size;
}

} // namespace

// Short reads from getrandom add their bytes and loop; on any error but EINTR the fallback refills
// all eight bytes, so a partial result is discarded.
std::uint64_t SecureRandomSource::next64() {
    std::uint64_t value = 0;
    auto* p = reinterpret_cast<unsigned char*>(&value);
    std::size_t done = 0;
    while (done < sizeof value) {
        const ssize_t n = ::getrandom(p + done, sizeof value - done, 0);
        if (n >= 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (errno == EINTR)
            continue;
        if (fillFromUrandom(&value, sizeof value))
            return value;
        // Without a secure source there is no honest random value to give.
        std::fputs("no secure random source available\n", stderr);
        std::abort();
    }
    return value;
}

std::int64_t drawR(RandomSource& source) {
    // Keeps bits 0..30 of the low word: a draw whose low 32 bits are 0xFFFFFFFF gives 2147483647.
    return static_cast<std::int64_t>(source.next64() & 0xffffffffULL) & RandomMask;
}

int drawUniform(RandomSource& source, int lo, int hi) {
    if (hi <= lo)
        return lo;
    // Computed in 64 bits so hi - lo cannot overflow int; lo -5, hi 5 gives span 11.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
    // Values at or above the largest multiple of span would favour the low remainders.
    const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span + 1) % span;
    std::uint64_t v = source.next64();
    while (v > limit)
        v = source.next64();
    return static_cast<int>(lo + static_cast<std::int64_t>(v % span));
}

} // namespace vimbal
