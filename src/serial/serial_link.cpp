// SPDX-License-Identifier: GPL-3.0-or-later
#include "serial_link.h"

#include "access_rule.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <utility>

namespace vimbal {

namespace {

// Produces "<strerror text>(<number>).", the tail of the link's error lines.
std::string errorText(int err) {
    return std::string(std::strerror(err)) + "(" + std::to_string(err) + ").";
}

int openNode(const std::string& path, int& err) {
    int fd;
    do {
        // Retried on EINTR. O_NOCTTY keeps the port from becoming the controlling terminal;
        // O_NONBLOCK keeps the open from waiting on modem lines.
        fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    } while (fd == -1 && errno == EINTR);
    if (fd == -1) {
        err = errno;
        return -1;
    }
    // TIOCEXCL does not hold back a privileged process; an advisory lock keeps two copies of
    // this program (or two links in one process) off the same port in every case.
    if (::flock(fd, LOCK_EX | LOCK_NB) == -1 && errno == EWOULDBLOCK) {
        ::close(fd);
        // A lock held elsewhere is reported as EBUSY, so classify gives Busy for it.
        err = EBUSY;
        return -1;
    }
    return fd;
}

OpenFailure classify(int err) {
    switch (err) {
    case EACCES:
    case EPERM:
        return OpenFailure::PermissionDenied;
    case EBUSY:
        return OpenFailure::Busy;
    case ENOENT:
    case ENXIO:
    case ENODEV:
        return OpenFailure::NoSuchDevice;
    default:
        return OpenFailure::Other;
    }
}

} // namespace

// Opens and closes at once, without the lock or any settings. The port counts as present unless
// the error says the device is gone (a no-such-device code or EIO); EACCES or EBUSY still report
// it present, with that errno.
PortPresence probeSerialPort(const std::string& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    } while (fd == -1 && errno == EINTR);
    if (fd >= 0) {
        ::close(fd);
        return {true, 0};
    }
    const int err = errno;
    const bool gone = classify(err) == OpenFailure::NoSuchDevice || err == EIO;
    return {!gone, err};
}

// A speed code not in the table gives 0, the same as B0.
unsigned baudFromSpeed(speed_t speed) {
    struct Entry {
        speed_t code;
        unsigned baud;
    };
    static constexpr Entry table[] = {
        {B0, 0},           {B50, 50},         {B75, 75},         {B110, 110},
        {B134, 134},       {B150, 150},       {B200, 200},       {B300, 300},
        {B600, 600},       {B1200, 1200},     {B1800, 1800},     {B2400, 2400},
        {B4800, 4800},     {B9600, 9600},     {B19200, 19200},   {B38400, 38400},
        {B57600, 57600},   {B115200, 115200}, {B230400, 230400}, {B460800, 460800},
        {B500000, 500000}, {B576000, 576000}, {B921600, 921600}, {B1000000, 1000000},
    };
    for (const auto& e : table) {
        if (e.code == speed) {
            return e.baud;
        }
    }
    return 0;
}

SerialLink::~SerialLink() {
    if (isOpen()) {
        closeSerialLink(*this);
    }
}

// The source is left with fd_ -1 and the drop flag false, so its destructor closes nothing.
SerialLink::SerialLink(SerialLink&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)),
      timing_(std::move(other.timing_)), console_(std::move(other.console_)),
      savedTerminalAttributes_(other.savedTerminalAttributes_), openFailure_(other.openFailure_),
      openErrno_(other.openErrno_),
      dropInputBeforeWrite_(std::exchange(other.dropInputBeforeWrite_, false)) {}

SerialLink& SerialLink::operator=(SerialLink&& other) noexcept {
    if (this != &other) {
        // The port this link holds is closed, restoring its settings, before the other's is taken.
        if (isOpen()) {
            closeSerialLink(*this);
        }
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        timing_ = std::move(other.timing_);
        console_ = std::move(other.console_);
        savedTerminalAttributes_ = other.savedTerminalAttributes_;
        openFailure_ = other.openFailure_;
        openErrno_ = other.openErrno_;
        dropInputBeforeWrite_ = std::exchange(other.dropInputBeforeWrite_, false);
    }
    return *this;
}

void SerialLink::log(const std::string& line) const {
    if (console_) {
        console_(line);
    }
}

std::string
SerialLink::openFailureReason(const std::vector<std::filesystem::path>& ruleDirs) const {
    // Empty when opening did not fail; the rule directories are searched only when permission was
    // denied.
    if (openFailure_ == OpenFailure::None)
        return {};
    const bool refused = openFailure_ == OpenFailure::PermissionDenied;
    return describeOpenFailure(openFailure_, path_, openErrno_,
                               refused ? findAccessRule(ruleDirs) : std::nullopt);
}

SerialLink openSerialLink(const std::string& path, ConsoleSink console, LinkTiming timing) {
    // The link is returned even when opening fails; path, timing and console are set first so that
    // log() and openFailureReason() work on it.
    SerialLink link;
    link.path_ = path;
    link.timing_ = std::move(timing);
    link.console_ = std::move(console);

    int err = 0;
    const int fd = openNode(path, err);
    if (fd == -1) {
        link.openErrno_ = err;
        link.openFailure_ = classify(err);
        link.log("Error opening serial port");
    }
    // TIOCEXCL makes further opens of the tty fail with EBUSY for unprivileged processes.
    if (::ioctl(fd, TIOCEXCL) == -1) {
        link.log("Error setting TIOCEXCL");
    }
    // Clearing all status flags drops O_NONBLOCK, so reads wait under the VMIN/VTIME rules.
    if (::fcntl(fd, F_SETFL, 0) == -1) {
        link.log("Error clearing O_NONBLOCK");
    }
    // The attributes are saved only when they could be read; closeSerialLink restores them only
    // then.
    termios saved{};
    if (::tcgetattr(fd, &saved) == -1) {
        link.log("Error getting attributes");
    } else {
        link.savedTerminalAttributes_ = saved;
    }

    // The "Current" lines report the speeds the port had before this open, or 0 from a zeroed
    // termios when they could not be read.
    termios options = link.savedTerminalAttributes_.value_or(termios{});
    link.log("Current input baud rate is " + std::to_string(baudFromSpeed(cfgetispeed(&options))));
    link.log("Current output baud rate is " + std::to_string(baudFromSpeed(cfgetospeed(&options))));

    cfmakeraw(&options);
    // With VMIN 0 and VTIME above 0, a read returns as soon as any byte arrives, or 0 bytes after
    // VTIME tenths of silence: 3 seconds with the default 30. The clamp turns 0 into 1 and 300
    // into 255.
    options.c_cc[VMIN] = 0;
    // VTIME 0 would make every read return at once, so "until quiet" would end immediately.
    options.c_cc[VTIME] =
        static_cast<cc_t>(std::clamp(link.timing_.readTimeoutDeciseconds, 1, 255));
    // 115200 baud in both directions.
    cfsetspeed(&options, B115200);
    // 8 data bits, no parity and no hardware flow control; CLOCAL ignores the modem lines and
    // CREAD enables the receiver.
    options.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CLOCAL | CRTSCTS | PARENB);
    options.c_cflag |= CS8 | CLOCAL | CREAD;
    // With software flow control off, XON and XOFF bytes in a binary reply pass through as data;
    // IGNBRK drops break conditions.
    options.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    options.c_iflag |= IGNBRK;
    // No output processing: bytes go out as written, LF is not turned into CR LF.
    options.c_oflag = 0;

    // These report the speeds set in options, before tcsetattr applies them; the device is not
    // asked again.
    link.log("Input baud rate changed to " + std::to_string(baudFromSpeed(cfgetispeed(&options))));
    link.log("Output baud rate changed to " + std::to_string(baudFromSpeed(cfgetospeed(&options))));

    if (::tcsetattr(fd, TCSANOW, &options) == -1) {
        link.log("Error setting attributes");
    }
    // isOpen() depends on fd_, which is stored only here, after all settings are tried.
    link.fd_ = fd;
    return link;
}

void closeSerialLink(SerialLink& link) {
    if (!link.isOpen()) {
        return;
    }
    // fd_ is cleared first, so the link reads as closed even if a later step fails, and a second
    // call returns early.
    const int fd = std::exchange(link.fd_, -1);
    // Waits until every written byte has left before settings are restored and the port closed, so
    // the end of the last command is not cut off.
    if (::tcdrain(fd) == -1) {
        link.log("Error waiting for drain - " + errorText(errno));
    }
    // Restoring the saved settings hands the port back as it was found before this link opened it.
    if (link.savedTerminalAttributes_ &&
        ::tcsetattr(fd, TCSANOW, &*link.savedTerminalAttributes_) == -1) {
        link.log("Error resetting tty attributes - " + errorText(errno) + "\n");
    }
    ::close(fd);
}

} // namespace vimbal
