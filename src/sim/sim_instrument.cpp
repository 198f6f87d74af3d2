// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim_instrument.h"

#include "model/byte_order.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace vimbal::sim {

namespace {

using Clock = std::chrono::steady_clock;

// Replies are written in pieces this big when paced, so that they trickle in as on the line.
constexpr std::size_t PacedChunk = 16;
// A reader that takes nothing for this long gets the rest of the reply dropped, as a real
// line would lose it in an overflowing driver queue.
constexpr auto StalledWriteLimit = std::chrono::seconds(2);

Clock::duration lineTime(std::size_t bytes) {
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(bytes) / RealLineBytesPerSecond));
}

std::string errnoText(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

} // namespace

struct SimInstrument::Io {
    int master = -1;
    int transcriptFile = -1;
    // Kept open (unless the mode is reset when the line closes) so that a read with nobody on
    // the line never reports a hang-up; the line survives the editor reopening it either way.
    int slave = -1;
    std::string slavePath;
    int wake[2] = {-1, -1};
    Clock::time_point txClock{};
    Clock::time_point rxClock{};

    ~Io() { closeAll(); }
    void closeLine() {
        for (int* fd : {&master, &slave}) {
            if (*fd >= 0) {
                ::close(*fd);
                *fd = -1;
            }
        }
    }
    void closeAll() {
        closeLine();
        for (int* fd : {&wake[0], &wake[1], &transcriptFile}) {
            if (*fd >= 0) {
                ::close(*fd);
                *fd = -1;
            }
        }
    }
    // Waits until `until`; false when woken for stopping.
    bool sleepUntil(Clock::time_point until) const {
        while (true) {
            const auto now = Clock::now();
            if (now >= until) {
                return true;
            }
            const auto ms = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
            pollfd p{wake[0], POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(ms)) > 0) {
                return false;
            }
        }
    }
    void waitUntilTaken(std::chrono::milliseconds limit) const {
        const auto until = Clock::now() + limit;
        // Written bytes reach the slave's queue a moment later, so look only after that.
        if (!sleepUntil(Clock::now() + std::chrono::milliseconds(20))) {
            return;
        }
        // Without a descriptor of our own, look through a temporary one; when even that is
        // refused (the editor holds the line exclusively) give the reader a fixed while.
        const int probe = slave >= 0 ? slave : ::open(slavePath.c_str(), O_RDWR | O_NOCTTY);
        if (probe < 0) {
            sleepUntil(std::min(until, Clock::now() + std::chrono::milliseconds(200)));
            return;
        }
        int queued = 0;
        while (Clock::now() < until && ::ioctl(probe, FIONREAD, &queued) == 0 && queued > 0) {
            if (!sleepUntil(Clock::now() + std::chrono::milliseconds(5))) {
                break;
            }
        }
        if (probe != slave) {
            ::close(probe);
        }
    }
    bool stopRequested() const {
        pollfd p{wake[0], POLLIN, 0};
        return ::poll(&p, 1, 0) > 0;
    }
    // Writes all bytes; false when stopped, the line broke or the reader stalled.
    bool writeAll(const std::uint8_t* data, std::size_t size) const {
        auto lastProgress = Clock::now();
        while (size > 0) {
            const ssize_t n = ::write(master, data, size);
            if (n > 0) {
                data += n;
                size -= static_cast<std::size_t>(n);
                lastProgress = Clock::now();
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EINTR) {
                return false;
            }
            if (Clock::now() - lastProgress > StalledWriteLimit) {
                return false;
            }
            pollfd p[2] = {{master, POLLOUT, 0}, {wake[0], POLLIN, 0}};
            ::poll(p, 2, 50);
            if (p[1].revents & POLLIN) {
                return false;
            }
        }
        return true;
    }
};

SimInstrument::SimInstrument(SimOptions options) : options_(std::move(options)) {
    state_.setFaults(options_.faults);
    state_.setMode(options_.initialMode);
}

SimInstrument::~SimInstrument() {
    stop();
}

bool SimInstrument::start() {
    if (running_) {
        return true;
    }
    stop(); // a line dropped by a hang-up is replaced by a new one
    auto io = std::make_unique<Io>();
    auto fail = [&](std::string message) {
        std::lock_guard lock(mutex_);
        error_ = std::move(message);
        return false;
    };
    io->master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (io->master < 0) {
        return fail(errnoText("posix_openpt"));
    }
    char name[256] = {};
    if (::grantpt(io->master) != 0 || ::unlockpt(io->master) != 0 ||
        ::ptsname_r(io->master, name, sizeof name) != 0) {
        return fail(errnoText("pseudo-terminal set-up"));
    }
    slavePath_ = name;
    io->slave = ::open(name, O_RDWR | O_NOCTTY);
    if (io->slave < 0) {
        return fail(errnoText("open slave"));
    }
    // Raw on the slave side so CR LF and binary packets pass unchanged in both directions.
    termios tio{};
    if (::tcgetattr(io->slave, &tio) != 0) {
        return fail(errnoText("tcgetattr"));
    }
    ::cfmakeraw(&tio);
    ::cfsetspeed(&tio, B115200);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::tcsetattr(io->slave, TCSANOW, &tio) != 0) {
        return fail(errnoText("tcsetattr"));
    }
    if (::fcntl(io->master, F_SETFL, O_NONBLOCK) != 0 || ::pipe2(io->wake, O_CLOEXEC) != 0) {
        return fail(errnoText("non-blocking set-up"));
    }
    io->slavePath = slavePath_;
    if (!options_.transcriptFile.empty()) {
        io->transcriptFile = ::open(options_.transcriptFile.c_str(),
                                    O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (io->transcriptFile < 0) {
            return fail(errnoText("open transcript file"));
        }
    }
    if (options_.resetModeWhenLineCloses) {
        // The settings stay with the line while the master side is open.
        ::close(io->slave);
        io->slave = -1;
    }
    if (!options_.linkPath.empty()) {
        std::error_code ec;
        const std::filesystem::path link(options_.linkPath);
        if (std::filesystem::is_symlink(std::filesystem::symlink_status(link, ec))) {
            std::filesystem::remove(link, ec);
        }
        std::filesystem::create_symlink(slavePath_, link, ec);
        if (ec) {
            return fail("cannot create the link " + options_.linkPath + ": " + ec.message());
        }
    }
    io_ = std::move(io);
    running_ = true;
    hungUp_ = false;
    thread_ = std::thread([this] { serve(); });
    return true;
}

void SimInstrument::stop() {
    if (thread_.joinable()) {
        const char byte = 'x';
        [[maybe_unused]] auto n = ::write(io_->wake[1], &byte, 1);
        thread_.join();
    }
    running_ = false;
    io_.reset();
    if (!options_.linkPath.empty()) {
        std::error_code ec;
        const std::filesystem::path link(options_.linkPath);
        if (std::filesystem::is_symlink(std::filesystem::symlink_status(link, ec)) &&
            std::filesystem::read_symlink(link, ec) == slavePath_) {
            std::filesystem::remove(link, ec);
        }
    }
}

void SimInstrument::serve() {
    Io& io = *io_;
    std::string line;
    std::vector<std::uint8_t> packet;
    UploadKind pending = UploadKind::None;
    int pendingProcessor = 0;
    // The upload times out after this long without a byte of its packet.
    Clock::time_point deadline{};
    std::chrono::milliseconds uploadTimeout{};

    // Dies as asked by SimFaults::dieOn, once the bytes handled so far are in the transcript
    // file (see below); false: serving ends with the line dropped.
    bool dying = false;
    auto die = [&]() {
        dying = true;
        hungUp_ = true;
        if (!options_.die) {
            io.closeLine();
        }
        return false;
    };
    bool dieMidPacket = false;
    // Sends a reply; false when serving must end (stopped, or the line was dropped).
    auto send = [&](const SimReply& reply) {
        std::size_t size = reply.bytes.size();
        const bool dieMidReply = reply.die && reply.expectUpload == UploadKind::None;
        dieMidPacket = reply.die && reply.expectUpload != UploadKind::None;
        if (reply.hangUp || dieMidReply) {
            size /= 2;
        }
        const std::uint8_t* data = reply.bytes.data();
        bool ok = true;
        if (options_.realtime) {
            // One schedule per reply, so that late wake-ups do not add up.
            io.txClock = std::max(io.txClock, Clock::now());
            for (std::size_t at = 0; at < size && ok; at += PacedChunk) {
                const std::size_t n = std::min(PacedChunk, size - at);
                io.txClock += lineTime(n);
                ok = io.sleepUntil(io.txClock) && io.writeAll(data + at, n);
            }
        } else if (size > 0) {
            io.writeAll(data, size);
        }
        if (dieMidReply) {
            io.waitUntilTaken(std::chrono::milliseconds(500));
            return die();
        }
        if (reply.hangUp) {
            // Let the editor take what was sent first: closing flushes what is still queued.
            io.waitUntilTaken(std::chrono::milliseconds(500));
            hungUp_ = true;
            io.closeLine();
            return false;
        }
        return ok || !io.stopRequested();
    };
    auto expectUpload = [&](const SimReply& reply) {
        if (reply.expectUpload != UploadKind::None) {
            pending = reply.expectUpload;
            pendingProcessor = reply.uploadProcessor;
            packet.clear();
            std::lock_guard lock(mutex_);
            uploadTimeout = state_.faults().uploadTimeout;
            deadline = Clock::now() + uploadTimeout;
        }
    };
    auto onByte = [&](std::uint8_t b) {
        if (pending != UploadKind::None) {
            packet.push_back(b);
            if (dieMidPacket && packet.size() >= 2 &&
                packet.size() == 1u + readU16(packet, 0) / 2u) {
                return die();
            }
            if (packet.size() >= 2 && packet.size() == 2u + readU16(packet, 0)) {
                SimReply reply;
                {
                    std::lock_guard lock(mutex_);
                    reply = state_.handlePacket(pending, pendingProcessor, packet);
                }
                pending = UploadKind::None;
                return send(reply);
            }
            return true;
        }
        line.push_back(static_cast<char>(b));
        if (line.ends_with("\r\n")) {
            line.resize(line.size() - 2);
            SimReply reply;
            {
                std::lock_guard lock(mutex_);
                reply = state_.handleCommand(line);
            }
            line.clear();
            expectUpload(reply);
            return send(reply);
        }
        if (line.size() > 4096) {
            line.clear(); // noise without a terminator
        }
        return true;
    };

    std::vector<std::uint8_t> buffer(4096);
    bool lineHeld = false; // somebody had the line open at the last look
    while (true) {
        int timeoutMs = 200;
        if (pending != UploadKind::None) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            timeoutMs = static_cast<int>(std::clamp<long long>(left.count(), 0, 200));
        }
        pollfd p[2] = {{io.master, POLLIN, 0}, {io.wake[0], POLLIN, 0}};
        ::poll(p, 2, timeoutMs);
        if (p[1].revents & POLLIN) {
            break;
        }
        if (pending != UploadKind::None && Clock::now() >= deadline) {
            pending = UploadKind::None;
            SimReply reply;
            {
                std::lock_guard lock(mutex_);
                reply = state_.uploadTimedOut();
            }
            if (!send(reply)) {
                break;
            }
        }
        if (!(p[0].revents & POLLIN)) {
            if (p[0].revents & (POLLHUP | POLLERR)) {
                // Nobody holds the line (only possible when we do not hold it ourselves).
                if (lineHeld && options_.resetModeWhenLineCloses) {
                    std::lock_guard lock(mutex_);
                    state_.setMode(options_.initialMode);
                }
                lineHeld = false;
                if (!io.sleepUntil(Clock::now() + std::chrono::milliseconds(20))) {
                    break;
                }
            } else {
                lineHeld = true;
            }
            continue;
        }
        lineHeld = true;
        const ssize_t n = ::read(io.master, buffer.data(), buffer.size());
        if (n <= 0) {
            continue;
        }
        if (options_.keepTranscript) {
            std::lock_guard lock(mutex_);
            transcript_.insert(transcript_.end(), buffer.begin(), buffer.begin() + n);
        }
        if (options_.realtime) {
            io.rxClock = std::max(io.rxClock, Clock::now()) + lineTime(static_cast<std::size_t>(n));
            if (!io.sleepUntil(io.rxClock)) {
                break;
            }
        }
        if (pending != UploadKind::None) {
            deadline = Clock::now() + uploadTimeout;
        }
        bool keepServing = true;
        std::size_t handled = 0;
        while (handled < static_cast<std::size_t>(n) && keepServing) {
            keepServing = onByte(buffer[handled++]);
        }
        // The file holds what was handled: a simulator that dies halfway through a packet has
        // not taken the rest of it.
        if (io.transcriptFile >= 0) {
            [[maybe_unused]] auto written = ::write(io.transcriptFile, buffer.data(), handled);
        }
        if (dying && options_.die) {
            options_.die();
        }
        if (!keepServing) {
            break;
        }
    }
    running_ = false;
}

bool SimInstrument::isRunning() const {
    return running_;
}
bool SimInstrument::hasHungUp() const {
    return hungUp_;
}
std::string SimInstrument::path() const {
    return options_.linkPath.empty() ? slavePath_ : options_.linkPath;
}
std::string SimInstrument::slavePath() const {
    return slavePath_;
}

std::string SimInstrument::lastError() const {
    std::lock_guard lock(mutex_);
    return error_;
}

std::vector<std::uint8_t> SimInstrument::transcript() const {
    std::lock_guard lock(mutex_);
    return transcript_;
}

std::string SimInstrument::transcriptText() const {
    std::lock_guard lock(mutex_);
    return {transcript_.begin(), transcript_.end()};
}

void SimInstrument::clearTranscript() {
    std::lock_guard lock(mutex_);
    transcript_.clear();
}

void SimInstrument::setFaults(SimFaults faults) {
    std::lock_guard lock(mutex_);
    state_.setFaults(std::move(faults));
}

void SimInstrument::setMode(int mode) {
    std::lock_guard lock(mutex_);
    state_.setMode(mode);
}

int SimInstrument::mode() const {
    std::lock_guard lock(mutex_);
    return state_.mode();
}

std::vector<std::uint8_t> SimInstrument::projectImage() const {
    std::lock_guard lock(mutex_);
    return state_.projectImage();
}

bool SimInstrument::loadProjectImage(const std::vector<std::uint8_t>& image) {
    std::lock_guard lock(mutex_);
    return state_.loadProjectImage(image);
}

CurrentToneData SimInstrument::editBuffers() const {
    std::lock_guard lock(mutex_);
    return state_.editBuffers();
}

CurrentToneInfo SimInstrument::currentInfo() const {
    std::lock_guard lock(mutex_);
    return state_.currentInfo();
}

ProjectToneData SimInstrument::storedTone(int processor, int slot) const {
    std::lock_guard lock(mutex_);
    return state_.storedTone(processor, slot);
}

ProjectGrpList SimInstrument::group(int group) const {
    std::lock_guard lock(mutex_);
    return state_.group(group);
}

} // namespace vimbal::sim
