// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A one-line progress bar for the long transfers, redrawn in place on a terminal:
//   Downloading the project  [##########..........]  52%   5120 of 9876 bytes

#include "serial/command_exchange.h"

#include <ostream>
#include <string>

namespace vimbal::cli {

class ProgressBar {
  public:
    // Draws nothing unless `enabled` (standard error is a terminal and --quiet was not given).
    ProgressBar(std::ostream& terminal, bool enabled) : terminal_(terminal), enabled_(enabled) {}
    ~ProgressBar() { finish(); }
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // Starts a new bar for `what`, counting `unit`; ends the previous one.
    void start(std::string what, std::string unit = "bytes");
    // Reports into the bar; `keepGoing` is what the callback returns (false stops a read).
    TransferProgress callback(std::function<bool()> keepGoing = {});
    // Ends the current bar with a line break (nothing when none is drawn).
    void finish();

  private:
    void draw(std::size_t done, std::size_t total);

    std::ostream& terminal_;
    bool enabled_;
    std::string what_;
    std::string unit_ = "bytes";
    bool drawn_ = false;
    int lastPercent_ = -2;
    std::size_t lastDone_ = 0;
};

} // namespace vimbal::cli
