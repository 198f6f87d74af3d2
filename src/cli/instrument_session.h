// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One conversation with the instrument, as the editor's Connect and Disconnect run it: open the
// line, check the version and the mode, switch into edit mode; and on the way out, whatever
// happened in between, return to home mode and close the line.

#include "cli_commands.h"
#include "session/session.h"

#include <string>

namespace vimbal::cli {

class InstrumentSession {
  public:
    InstrumentSession(const CliOutput& io, const CliContext& context);
    ~InstrumentSession();
    InstrumentSession(const InstrumentSession&) = delete;
    InstrumentSession& operator=(const InstrumentSession&) = delete;

    // Finds or takes the port, connects and enters edit mode. On failure returns false with
    // the sentence for the user in `failure`.
    bool connect(const std::string& requestedPort, std::string& failure);

    SerialLink& link() { return session_.line(); }
    Session& session() { return session_; }
    // The user's line for a step that failed, naming a lost connection as the cause when the
    // line was closed by an I/O error on the way.
    std::string stepFailure(std::string message);
    const std::string& path() const { return path_; }

  private:
    std::string lostWhileConnecting() const;

    // The command line's handle on its session: its commands talk on the line themselves.
    class LineSession final : public Session {
      public:
        using Session::Session;
        SerialLink& line() { return r_.link; }
    };

    const CliOutput& io_;
    const CliContext& context_;
    LineSession session_;
    std::string path_;
};

} // namespace vimbal::cli
