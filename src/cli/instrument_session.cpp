#include "instrument_session.h"

#include "protocol/command_set.h"
#include "serial/access_rule.h"

#include <poll.h>
#include <sys/stat.h>

namespace vimbal::cli {

namespace {

constexpr int InstrumentBusyMode = 9; // switched back home first, then into edit mode

// Commands must never be written into an ordinary file named by mistake (a swapped argument
// would overwrite the start of a backup). A path that does not exist is left to the open, which
// explains what is missing.
bool isNotADevice(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISCHR(st.st_mode) && !S_ISDIR(st.st_mode);
}

} // namespace

InstrumentSession::InstrumentSession(const CliOutput& io, const CliContext& context)
    : io_(io), context_(context) {}

InstrumentSession::~InstrumentSession() {
    if (inEditMode_ && link_.isOpen()) {
        (void)SetExtModeSw(link_, DirToHomeMode);
    }
    closeSerialLink(link_);
}

bool InstrumentSession::lineLost() {
    if (!link_.isOpen()) {
        return true;
    }
    // A dropped line is not always seen by the step that failed: a hung-up terminal reads as
    // silence, and only a later write fails. Its descriptor reports the hang-up; a short wait
    // (on failure paths only) lets a hang-up that is under way arrive.
    constexpr int HangUpWaitMs = 100;
    pollfd fd{link_.fileDescriptor(), POLLIN, 0};
    if (::poll(&fd, 1, HangUpWaitMs) > 0 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        closeSerialLink(link_);
        return true;
    }
    return false;
}

std::string InstrumentSession::stepFailure(std::string message) {
    if (lineLost()) {
        message += " (the connection to the instrument was lost)";
    }
    return message;
}

bool InstrumentSession::connect(const std::string& requestedPort, std::string& failure) {
    if (requestedPort.empty()) {
        const auto found = findSerialPath(io_.console, context_.discovery);
        if (!found) {
            failure = "No modems were found.";
            return false;
        }
        path_ = *found;
    } else {
        path_ = requestedPort;
        if (isNotADevice(path_)) {
            failure = path_ + " is not a serial device.";
            return false;
        }
    }

    link_ = openSerialLink(path_, io_.console, context_.timing);
    if (!link_.isOpen()) {
        io_.console("Error opening serial port.");
        failure = link_.openFailureReason(udevRuleDirs());
        if (failure.empty()) {
            failure = "Error opening serial port " + path_ + ".";
        }
        return false;
    }

    const std::string version = GetVersion(link_).value;
    if (version.empty()) {
        failure = !lineLost() ? "the instrument on " + path_ +
                                    " does not answer: it is not supported in "
                                    "this version, or it is not a Vimbal."
                              : lostWhileConnecting();
        return false;
    }
    io_.console("Version: " + version.substr(0, version.find('-')));

    const int mode = GetMode(link_).value;
    if (mode != DirToHomeMode && mode != InstrumentBusyMode && lineLost()) {
        failure = lostWhileConnecting();
        return false;
    }
    if (mode != DirToHomeMode && mode != InstrumentBusyMode) {
        failure = "Please change Vimbal to home mode!!";
        return false;
    }
    // From here the instrument may have left home mode, so the way out returns it there.
    inEditMode_ = true;
    const bool switched = (mode == DirToHomeMode || SetExtModeSw(link_, DirToHomeMode).ok()) &&
                          SetExtModeSw(link_, DirToEditMode).ok();
    if (!switched) {
        failure = !lineLost() ? std::string("the instrument did not switch to edit mode")
                              : lostWhileConnecting();
        return false;
    }
    return true;
}

std::string InstrumentSession::lostWhileConnecting() const {
    return "the connection to the instrument on " + path_ + " was lost while connecting";
}

} // namespace vimbal::cli
