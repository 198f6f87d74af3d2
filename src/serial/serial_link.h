// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The serial line to the instrument: opening it exclusive and raw at 115200 baud 8N1 with the
// read timeout of LinkTiming, and draining, restoring and closing it. A SerialLink owns its
// descriptor; once closed it reports itself closed and never touches the old number again.

#include "console.h"
#include "link_timing.h"

#include <filesystem>
#include <optional>
#include <string>
#include <termios.h>
#include <utility>
#include <vector>

namespace vimbal {

enum class OpenFailure {
    None,
    PermissionDenied, // not allowed to open the node (no udev rule, not in the dialout group)
    Busy,             // another program holds the port
    NoSuchDevice,     // no node at that path, or no device behind it
    Other,
};

class SerialLink {
  public:
    SerialLink() = default;
    ~SerialLink(); // closes the link (drain, restore, close) if still open
    SerialLink(SerialLink&& other) noexcept;
    SerialLink& operator=(SerialLink&& other) noexcept;
    SerialLink(const SerialLink&) = delete;
    SerialLink& operator=(const SerialLink&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    int fileDescriptor() const { return fd_; } // -1 when closed
    const std::string& path() const { return path_; }
    const LinkTiming& timing() const { return timing_; }
    const ConsoleSink& console() const { return console_; }
    void log(const std::string& line) const;
    // The editor's strict-timing switch takes effect on an open line.
    void setStrictTiming(bool strict) { timing_.strict = strict; }
    // Replaces the console sink and returns the previous one (a worker thread that talks to the
    // instrument hands its lines to the GUI thread this way).
    ConsoleSink exchangeConsole(ConsoleSink sink) {
        std::swap(sink, console_);
        return sink;
    }

    // A reply given up on may still arrive; the next command written first drops whatever has
    // come in unread, so that the late reply is not taken for that command's.
    void dropInputBeforeNextWrite() { dropInputBeforeWrite_ = true; }
    bool takeDropInputBeforeWrite() { return std::exchange(dropInputBeforeWrite_, false); }

    OpenFailure openFailure() const { return openFailure_; }
    int openErrno() const { return openErrno_; }
    // A sentence for the user when the open failed; empty otherwise. A refused port is
    // explained by the udev rule found in ruleDirs (see access_rule.h).
    std::string openFailureReason(const std::vector<std::filesystem::path>& ruleDirs) const;

  private:
    friend SerialLink openSerialLink(const std::string&, ConsoleSink, LinkTiming);
    friend void closeSerialLink(SerialLink&);

    int fd_ = -1;
    std::string path_;
    LinkTiming timing_;
    ConsoleSink console_;
    std::optional<termios> savedTerminalAttributes_;
    OpenFailure openFailure_ = OpenFailure::None;
    int openErrno_ = 0;
    bool dropInputBeforeWrite_ = false;
};

// Opens and configures the line, printing every step's failure and the speeds before and after.
// Every step is attempted; the link is closed (isOpen() false) only when the open call itself
// failed or the port is held by another program.
SerialLink openSerialLink(const std::string& path, ConsoleSink console = stdoutConsole(),
                          LinkTiming timing = {});

// Drains output, restores the attributes the port had before opening, closes the descriptor.
// Each step runs even when the one before failed. Does nothing on a closed link.
void closeSerialLink(SerialLink& link);

// Whether a device still answers at `path`: the node is opened without waiting and closed again
// at once. A node left behind by a device that has gone (no such device, an I/O error) is not
// there; a port that opens, or that is only refused (permission, another program holds it), is:
// Connect then explains the refusal. `err` is the errno of a failed open, 0 when it opened.
struct PortPresence {
    bool there = false;
    int err = 0;
};
PortPresence probeSerialPort(const std::string& path);

// Baud rate in bits per second for a termios speed code (0 when unknown).
unsigned baudFromSpeed(speed_t speed);

} // namespace vimbal
