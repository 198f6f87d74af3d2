// SPDX-License-Identifier: GPL-3.0-or-later
#include "fake_instrument.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <unistd.h>

namespace vimbal::testing {

// A VTIME of 1 decisecond is what makes reading until quiet cost 0.1 s; the 2 ms and 4 ms pauses
// keep the link's waits between commands short.
LinkTiming fastTiming() {
    LinkTiming t;
    t.pause = std::chrono::microseconds(2000);
    t.longPause = std::chrono::microseconds(4000);
    t.readTimeoutDeciseconds = 1;
    return t;
}

// Bytes are taken as unsigned char so that values of 0x80 and above compare as 128–255 rather than
// as negatives. For example, "vMG0\r\n" becomes vMG0\r\n spelled out with backslashes, and byte
// 0x1B becomes \x1B.
std::string visible(const std::string& bytes) {
    std::string out;
    for (const unsigned char c : bytes) {
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20 || c >= 0x7F) {
            // "\xFF" plus its terminator needs 5 bytes, so 8 is enough.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// The master side plays the instrument. The slave stays open as the observer so that its terminal
// attributes can be read, and its name becomes the path that the code under test opens.
FakeInstrument::FakeInstrument(std::vector<FakeStep> script) : script_(std::move(script)) {
    char name[256] = {};
    if (::openpty(&master_, &observer_, name, nullptr, nullptr) == -1) {
        throw std::runtime_error("openpty failed");
    }
    path_ = name;
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    // The reader thread starts only after `master_` is open and non-blocking, so `run` never sees
    // an unset descriptor.
    thread_ = std::thread([this] { run(); });
}

// `finish` joins the thread and closes the master; the observer is closed last.
FakeInstrument::~FakeInstrument() {
    finish();
    if (observer_ >= 0) {
        ::close(observer_);
    }
}

// The 5 ms poll means `stop_` is checked at least that often. Each chunk read is passed to `take`
// under the mutex. The loop returns once `take` has closed the master for a hang-up step.
void FakeInstrument::run() {
    while (!stop_) {
        pollfd p{master_, POLLIN, 0};
        // A timeout, an error or an event other than POLLIN just loops back to the stop check.
        if (::poll(&p, 1, 5) <= 0 || !(p.revents & POLLIN)) {
            continue;
        }
        char buf[4096];
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) {
            continue;
        }
        std::lock_guard lock(mutex_);
        take(buf, static_cast<std::size_t>(n));
        if (master_ < 0) {
            return;
        }
    }
}

// `received_` keeps every byte, while `pending_` keeps only the bytes not yet matched. A step is
// compared only once enough bytes have arrived for its whole `expect`. For example, with an
// expected "vMG0\r\n" (6 bytes), 4 bytes wait in `pending_`, and the comparison happens when the
// count reaches 6 or more. Any surplus stays pending for the next step.
void FakeInstrument::take(const char* data, std::size_t size) {
    received_.append(data, size);
    pending_.append(data, size);
    while (step_ < script_.size() && pending_.size() >= script_[step_].expect.size()) {
        const FakeStep& s = script_[step_];
        const std::string got = pending_.substr(0, s.expect.size());
        if (got != s.expect) {
            problems_.push_back("step " + std::to_string(step_) + ": expected \"" +
                                visible(s.expect) + "\", received \"" + visible(got) + "\"");
            pending_.clear();
            // Marking every step as done keeps `finish` from also reporting the rest of the script
            // as never reached after a mismatch.
            step_ = script_.size();
            stop_ = true;
            return;
        }
        pending_.erase(0, s.expect.size());
        ++step_;
        // The sleep happens with `mutex_` held, so `finish` and `received` wait for it too.
        if (s.delay.count() > 0) {
            std::this_thread::sleep_for(s.delay);
        }
        writeReply(s.reply);
        if (s.hangUp) {
            // Let the reply reach the reader before the line drops, as when a cable is pulled
            // mid-transfer; a hang-up discards what is still queued.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ::close(master_);
            master_ = -1;
            return;
        }
    }
    // Leftover bytes count as unexpected only after the last step; in the middle of the script
    // they may be the start of the next step's bytes.
    if (step_ == script_.size() && !pending_.empty()) {
        problems_.push_back("unexpected bytes \"" + visible(pending_) + "\"");
        pending_.clear();
    }
}

// The master is non-blocking: when the reader stops reading, the test still ends.
void FakeInstrument::writeReply(const std::string& reply) {
    // Partial writes resume where they stopped. EAGAIN or EINTR waits up to 5 ms for room before
    // trying again. Any other error, or 2 s without the reader taking the bytes, stops the loop,
    // and the shortfall is recorded as a problem.
    std::size_t done = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (done < reply.size() && std::chrono::steady_clock::now() < deadline) {
        const ssize_t w = ::write(master_, reply.data() + done, reply.size() - done);
        if (w > 0) {
            done += static_cast<std::size_t>(w);
        } else if (w == -1 && (errno == EAGAIN || errno == EINTR)) {
            pollfd p{master_, POLLOUT, 0};
            ::poll(&p, 1, 5);
        } else {
            break;
        }
    }
    if (done < reply.size()) {
        problems_.push_back("reply not taken: " + std::to_string(reply.size() - done) +
                            " bytes left");
    }
}

// The wait checks every 2 ms for the script being done, stopped after a mismatch, or hung up.
// After the thread is joined, bytes still queued on the master go through `take`, so they are
// reported as unexpected. The destructor calls this method again; by then the thread is not
// joinable, the master is closed and `step_` is at the end, so the second call adds no problems.
std::vector<std::string> FakeInstrument::finish() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < deadline) {
        {
            std::lock_guard lock(mutex_);
            // `step_` and `master_` are changed by the reader thread inside `take`, so they are
            // read under the lock.
            if (step_ == script_.size() || stop_ || master_ < 0) {
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    stop_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
    std::lock_guard lock(mutex_);
    if (master_ >= 0) {
        // Whatever was written after the last step is unexpected.
        pollfd p{master_, POLLIN, 0};
        char buf[4096];
        // The thread is joined by now, so this loop is the only reader; each poll waits at most 20
        // ms for more bytes.
        while (::poll(&p, 1, 20) > 0 && (p.revents & POLLIN)) {
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0) {
                break;
            }
            take(buf, static_cast<std::size_t>(n));
        }
        ::close(master_);
        master_ = -1;
    }
    for (std::size_t i = step_; i < script_.size(); ++i) {
        problems_.push_back("step " + std::to_string(i) + " never reached: \"" +
                            visible(script_[i].expect) + "\"");
    }
    // Moving `step_` to the end keeps a second call from listing the same unreached steps again.
    step_ = script_.size();
    return problems_;
}

// Returns a copy taken under the lock, because the reader thread may be appending at the same
// time.
std::string FakeInstrument::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

} // namespace vimbal::testing
