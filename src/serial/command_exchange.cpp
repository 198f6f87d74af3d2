// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_exchange.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace vimbal {

namespace {

bool validUtf8(const std::uint8_t* p, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t c = p[i];
        std::size_t len;
        std::uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > n) {
            return false;
        }
        for (std::size_t k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        const std::uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += len;
    }
    return true;
}

void writeAll(SerialLink& link, const std::uint8_t* data, std::size_t size) {
    if (link.takeDropInputBeforeWrite() && link.isOpen()) {
        ::tcflush(link.fileDescriptor(), TCIFLUSH);
    }
    int err = EBADF; // a closed link writes nothing and reports a bad descriptor
    std::size_t done = 0;
    while (link.isOpen() && done < size) {
        const ssize_t n = ::write(link.fileDescriptor(), data + done, size - done);
        if (n >= 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (errno == EINTR) {
            continue;
        }
        err = errno;
        break;
    }
    if (done == size && (link.isOpen() || size == 0)) {
        return;
    }
    link.log("Error writing to modem - " + std::string(std::strerror(err)) + "(" +
             std::to_string(err) + ").");
    closeSerialLink(link);
}

// A terminal whose line has dropped reads as 0 bytes, just like a quiet line; only its poll
// flags tell the two apart.
bool hungUp(int fd) {
    pollfd p{fd, POLLIN, 0};
    int r;
    do {
        r = ::poll(&p, 1, 0);
    } while (r == -1 && errno == EINTR);
    return r > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// Waits at most `ms` for bytes (or a hang-up); true when a read will not block. An interrupted
// wait goes on for what is left of it: started over, a signal that keeps coming would keep the
// line from ever counting as quiet.
bool readableWithin(const SerialLink& link, int ms) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    pollfd p{link.fileDescriptor(), POLLIN, 0};
    int r;
    while ((r = ::poll(&p, 1, ms)) == -1 && errno == EINTR) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        ms = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
    }
    return r != 0;
}

// Waits at most the guard time for more bytes; true when there are some to read.
bool moreWithinGuard(const SerialLink& link) {
    return readableWithin(link, static_cast<int>(link.timing().guardQuiet.count()));
}

// One read into buf after at most the read timeout of silence; 0 when the line stayed quiet, -1
// on error or a dropped line (link closed). A closed link reads as an error. The silence is timed
// by poll rather than by the terminal's VTIME: the kernel's timer wheel rounds a VTIME of seconds
// up by as much as a quarter of a second, where poll keeps to the millisecond.
ssize_t readSome(SerialLink& link, std::uint8_t* buf, std::size_t room) {
    if (!link.isOpen()) {
        return -1;
    }
    const int quietMs = std::clamp(link.timing().readTimeoutDeciseconds, 1, 255) * 100;
    if (!readableWithin(link, quietMs)) {
        return 0;
    }
    ssize_t n;
    do {
        n = ::read(link.fileDescriptor(), buf, room);
    } while (n == -1 && errno == EINTR);
    if (n == 0 && hungUp(link.fileDescriptor())) {
        n = -1;
    }
    if (n == -1) {
        closeSerialLink(link);
    }
    return n;
}

// Appends what arrives until a read returns nothing or the buffer is full; with `guard`, each read
// first waits at most the guard time for bytes. -1 on a read error.
long appendReads(SerialLink& link, std::uint8_t* buf, std::size_t fill, std::size_t size,
                 bool guard) {
    while (fill < size && (!guard || (link.isOpen() && moreWithinGuard(link)))) {
        const ssize_t n = readSome(link, buf + fill, size - fill);
        if (n < 0) {
            return -1;
        }
        if (n == 0) {
            break;
        }
        fill += static_cast<std::size_t>(n);
    }
    return static_cast<long>(fill);
}

// Reads until a read returns nothing or the buffer is full; -1 on error.
long readUntilQuiet(SerialLink& link, std::uint8_t* buf, std::size_t size) {
    return appendReads(link, buf, 0, size, false);
}

// Appends what arrives until the line has been quiet for the guard time (or the buffer is full).
// -1 on a read error.
long guardRead(SerialLink& link, std::uint8_t* buf, std::size_t fill, std::size_t size) {
    return appendReads(link, buf, fill, size, true);
}

std::string decodeText(const std::uint8_t* buf, std::size_t n) {
    if (!validUtf8(buf, n)) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(buf), n);
}

} // namespace

void writeCommandBytes(SerialLink& link, std::span<const std::uint8_t> bytes,
                       const TransferProgress& progress) {
    // Small enough that progress moves every few hundredths of a second at the line rate.
    constexpr std::size_t Piece = 256;
    std::size_t done = 0;
    if (progress) {
        progress(0, bytes.size());
    }
    while (done < bytes.size()) {
        const std::size_t n = std::min(Piece, bytes.size() - done);
        writeAll(link, bytes.data() + done, n);
        if (!link.isOpen()) {
            return;
        }
        done += n;
        if (progress) {
            progress(done, bytes.size());
        }
    }
}

BinaryRead readBytesUntilComplete(
    SerialLink& link, const std::function<std::size_t(std::span<const std::uint8_t>)>& expectedSize,
    const TransferProgress& progress) {
    BinaryRead result;
    std::vector<std::uint8_t> buf(BinaryReplyBufferSize, 0);
    std::size_t fill = 0;
    result.end = BinaryReadEnd::Quiet;
    while (fill < buf.size()) {
        const ssize_t n = readSome(link, buf.data() + fill, buf.size() - fill);
        if (n < 0) {
            result.end = BinaryReadEnd::Error;
            return result;
        }
        if (n == 0) {
            break;
        }
        fill += static_cast<std::size_t>(n);
        const std::size_t expected = expectedSize(std::span(buf).first(fill));
        if (progress && !progress(fill, expected)) {
            drainLine(link);
            result.end = link.isOpen() ? BinaryReadEnd::Cancelled : BinaryReadEnd::Error;
            return result;
        }
        if (!link.timing().strict && expected != 0 && fill >= expected) {
            const long guarded = guardRead(link, buf.data(), fill, buf.size());
            if (guarded < 0) {
                result.end = BinaryReadEnd::Error;
                return result;
            }
            fill = static_cast<std::size_t>(guarded);
            result.end = BinaryReadEnd::Complete;
            break;
        }
    }
    buf.resize(fill);
    result.bytes = std::move(buf);
    return result;
}

void drainLine(SerialLink& link) {
    std::uint8_t buf[TextReplyBufferSize];
    while (link.isOpen() && guardRead(link, buf, 0, sizeof buf) > 0) {
    }
}

void writeCommandText(SerialLink& link, std::string_view command) {
    writeAll(link, reinterpret_cast<const std::uint8_t*>(command.data()), command.size());
}

void writeCommandBytes(SerialLink& link, std::span<const std::uint8_t> bytes) {
    writeAll(link, bytes.data(), bytes.size());
}

std::string readWhatHasArrived(SerialLink& link) {
    std::string arrived;
    std::uint8_t buf[TextReplyBufferSize];
    while (link.isOpen() && arrived.size() < TextReplyBufferSize && readableWithin(link, 0)) {
        ssize_t n;
        do {
            n = ::read(link.fileDescriptor(), buf, sizeof buf);
        } while (n == -1 && errno == EINTR);
        if (n == 0 && !hungUp(link.fileDescriptor())) {
            break;
        }
        if (n <= 0) {
            closeSerialLink(link);
            break;
        }
        arrived.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
    }
    return arrived;
}

std::string readReplyOnce(SerialLink& link) {
    std::uint8_t buf[TextReplyBufferSize] = {};
    const ssize_t n = readSome(link, buf, sizeof buf);
    if (n <= 0) {
        return {};
    }
    return decodeText(buf, static_cast<std::size_t>(n));
}

std::string readReplyUntilComplete(SerialLink& link,
                                   const std::function<bool(std::string_view)>& complete) {
    std::uint8_t buf[TextReplyBufferSize] = {};
    std::size_t fill = 0;
    while (fill < sizeof buf) {
        const ssize_t n = readSome(link, buf + fill, sizeof buf - fill);
        if (n < 0) {
            return {};
        }
        if (n == 0) {
            break;
        }
        fill += static_cast<std::size_t>(n);
        if (complete(std::string_view(reinterpret_cast<const char*>(buf), fill))) {
            if (!link.timing().strict) {
                const long guarded = guardRead(link, buf, fill, sizeof buf);
                if (guarded < 0) {
                    return {};
                }
                fill = static_cast<std::size_t>(guarded);
            }
            break;
        }
    }
    return decodeText(buf, fill);
}

std::string readReplyUntilQuiet(SerialLink& link) {
    std::uint8_t buf[TextReplyBufferSize] = {};
    const long n = readUntilQuiet(link, buf, sizeof buf);
    if (n <= 0) {
        return {};
    }
    return decodeText(buf, static_cast<std::size_t>(n));
}

long readBytesUntilQuiet(SerialLink& link, std::vector<std::uint8_t>& out) {
    std::vector<std::uint8_t> buf(BinaryReplyBufferSize, 0);
    const long n = readUntilQuiet(link, buf.data(), buf.size());
    if (n < 0) {
        return -1;
    }
    buf.resize(static_cast<std::size_t>(n));
    out = std::move(buf);
    return n;
}

std::string stripCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            continue;
        }
        out.push_back(text[i]);
    }
    return out;
}

StatusResult exchangeStatus(SerialLink& link, std::string_view command, const StatusLines& lines,
                            PauseKind pause) {
    writeCommandText(link, command);
    if (pause == PauseKind::Long) {
        link.timing().sleepLongPause();
    } else {
        link.timing().sleepPause();
    }
    const std::string reply = readReplyOnce(link);
    if (reply.empty()) {
        link.log(std::string(lines.noAnswer));
        return StatusResult::NoAnswer;
    }
    const std::string status = stripCrLf(reply);
    if (status == "0") {
        return StatusResult::Accepted;
    }
    link.log(std::string(lines.statusPrefix) + " " + status);
    return StatusResult::Refused;
}

bool statusExchange(SerialLink& link, std::string_view command, const StatusLines& lines,
                    PauseKind pause) {
    return exchangeStatus(link, command, lines, pause) == StatusResult::Accepted;
}

} // namespace vimbal
