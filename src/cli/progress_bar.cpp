// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress_bar.h"

#include <algorithm>

namespace vimbal::cli {

namespace {

constexpr int BarWidth = 30;

} // namespace

void ProgressBar::start(std::string what, std::string unit) {
    finish();
    what_ = std::move(what);
    unit_ = std::move(unit);
    // -2 never equals a computed percent (-1 to 100), so the first draw after start always prints.
    lastPercent_ = -2;
    lastDone_ = 0;
}

TransferProgress ProgressBar::callback(std::function<bool()> keepGoing) {
    return [this, keepGoing = std::move(keepGoing)](std::size_t done, std::size_t total) {
        draw(done, total);
        return keepGoing ? keepGoing() : true;
    };
}

void ProgressBar::draw(std::size_t done, std::size_t total) {
    if (!enabled_) {
        return;
    }
    // A total of 0 means the size is unknown: percent becomes -1, the bar stays empty and only the
    // count is shown. done is clamped to total. Example: 5120 of 9876 gives 51% and 51*30/100 = 15
    // '#' marks.
    const int percent = total == 0 ? -1 : static_cast<int>(std::min(done, total) * 100 / total);
    // Redraw when the figure a person can see changes, not for every piece that arrives.
    if (percent == lastPercent_ && (percent >= 0 || done < lastDone_ + 1024)) {
        return;
    }
    lastPercent_ = percent;
    lastDone_ = done;
    std::string line = "\r" + what_ + "  [";
    const int filled = percent < 0 ? 0 : percent * BarWidth / 100;
    line.append(static_cast<std::size_t>(filled), '#');
    line.append(static_cast<std::size_t>(BarWidth - filled), '.');
    line += "]";
    if (percent >= 0) {
        std::string figure = std::to_string(percent) + "%";
        // The percentage is right-aligned in 5 characters: "7%" gets 3 spaces in front.
        line += std::string(5 - std::min<std::size_t>(4, figure.size()), ' ') + figure;
        line += "  " + std::to_string(std::min(done, total)) + " of " + std::to_string(total) +
                " " + unit_;
    } else {
        line += "  " + std::to_string(done) + " " + unit_;
    }
    line += "\x1b[K"; // clear what a longer previous line left behind
    terminal_ << line << std::flush;
    drawn_ = true;
}

void ProgressBar::finish() {
    if (drawn_) {
        terminal_ << "\n" << std::flush;
        drawn_ = false;
    }
}

} // namespace vimbal::cli
