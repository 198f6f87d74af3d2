// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's own handle on its session: the controller keeps its controls in step with
// the records and so reads and changes them directly. Windows get the plain Session, which
// changes only through its operations.

#include "session/session.h"

namespace vimbal {

class EditorSession final : public Session {
  public:
    using Session::Session;
    SessionRecords& records() { return r_; }
    // Drops the connected flag when the line has closed under a command.
    void noticeLink() { noticeLinkState(); }
};

} // namespace vimbal
