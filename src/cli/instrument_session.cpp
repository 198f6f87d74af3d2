// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument_session.h"

#include "serial/access_rule.h"

#include <sys/stat.h>

namespace vimbal::cli {

namespace {

// Commands must never be written into an ordinary file named by mistake (a swapped argument
// would overwrite the start of a backup). A path that does not exist is left to the open, which
// explains what is missing.
bool isNotADevice(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISCHR(st.st_mode) && !S_ISDIR(st.st_mode);
}

} // namespace

InstrumentSession::InstrumentSession(const CliOutput& io, const CliContext& context)
    : io_(io), context_(context), session_(io.console, context.timing) {}

// Whatever happened in between, the instrument goes back to home mode and the line is closed.
InstrumentSession::~InstrumentSession() {
    if (session_.link().isOpen())
        session_.disconnect();
}

std::string InstrumentSession::stepFailure(std::string message) {
    if (session_.lineLost()) {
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

    if (!session_.openLine(path_)) {
        failure = session_.link().openFailureReason(udevRuleDirs());
        if (failure.empty()) {
            failure = "Error opening serial port " + path_ + ".";
        }
        return false;
    }

    const ConnectResult result = session_.enterEditMode();
    if (!result.version.empty()) {
        io_.console("Version: " + result.version.substr(0, result.version.find('-')));
    }
    switch (result.end) {
    case ConnectEnd::Done:
        return true;
    case ConnectEnd::NoVersion:
        failure = "the instrument on " + path_ +
                  " does not answer: it is not supported in this version, or it is not a "
                  "Vimbal.";
        return false;
    case ConnectEnd::NotInHomeMode:
        failure = "Please change Vimbal to home mode!!";
        return false;
    case ConnectEnd::ModeRefused:
        failure = "the instrument did not switch to edit mode";
        return false;
    case ConnectEnd::LineLost:
    case ConnectEnd::NotOpened:
        failure = lostWhileConnecting();
        return false;
    }
    return false;
}

std::string InstrumentSession::lostWhileConnecting() const {
    return "the connection to the instrument on " + path_ + " was lost while connecting";
}

} // namespace vimbal::cli
