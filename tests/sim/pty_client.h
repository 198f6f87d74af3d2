// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A bare raw client for the simulator's pseudo-terminal, independent of the editor's own
// serial code, so the simulator's tests do not lean on the code it is meant to test.

#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

class PtyClient {
  public:
    explicit PtyClient(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY);
        if (fd_ < 0) {
            return;
        }
        termios tio{};
        ::tcgetattr(fd_, &tio);
        ::cfmakeraw(&tio);
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 1; // 0.1 s of silence ends a reply
        ::tcsetattr(fd_, TCSANOW, &tio);
    }
    ~PtyClient() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    bool isOpen() const { return fd_ >= 0; }

    void send(const std::string& text) { sendBytes({text.begin(), text.end()}); }
    void sendBytes(const std::vector<std::uint8_t>& bytes) {
        [[maybe_unused]] auto n = ::write(fd_, bytes.data(), bytes.size());
    }

    // Everything that arrives until the line has been quiet for 0.1 s. `failed` is set when a
    // read reported an error (a dropped line).
    // `firstByteWait` lets a caller wait longer than that for the reply to begin.
    std::vector<std::uint8_t> readBytes(bool* failed = nullptr,
                                        std::chrono::milliseconds firstByteWait = {}) {
        std::vector<std::uint8_t> out;
        pollfd p{fd_, POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(firstByteWait.count()));
        std::uint8_t buf[4096];
        while (true) {
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n < 0 && failed) {
                *failed = true;
            }
            if (n <= 0) {
                return out;
            }
            out.insert(out.end(), buf, buf + n);
        }
    }
    std::string readText(std::chrono::milliseconds firstByteWait = {}) {
        const auto b = readBytes(nullptr, firstByteWait);
        return {b.begin(), b.end()};
    }
    std::string exchange(const std::string& command) {
        send(command);
        return readText();
    }

  private:
    int fd_ = -1;
};
