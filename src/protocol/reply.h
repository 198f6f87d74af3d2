// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What one instrument command came to: taken, refused, unanswered or cut off by a lost line,
// with the value it read where there is one. Every command function returns one of these, and
// the texts below put a failure into words for the user in the editor and the command line
// alike.

#include "serial/serial_link.h"

#include <string>
#include <string_view>
#include <utility>

namespace vimbal {

enum class ReplyStatus {
    Ok,
    Refused,  // the instrument answered, but not with its accepting status or with a reply that
              // fails its check
    NoAnswer, // nothing came within the read time
    LineLost, // the line was closed under the command (I/O error or hang-up)
};

// `value` is what the command read; unless the command says otherwise it means something only
// when ok().
template <class T = void> struct [[nodiscard]] Reply {
    ReplyStatus status = ReplyStatus::NoAnswer;
    T value{};
    bool ok() const { return status == ReplyStatus::Ok; }
};

template <> struct [[nodiscard]] Reply<void> {
    ReplyStatus status = ReplyStatus::NoAnswer;
    bool ok() const { return status == ReplyStatus::Ok; }
};

// The one place a lost line is told apart: a command that failed on a link that is closed now
// lost its line, whatever its read saw. A command that was taken stays taken.
inline ReplyStatus settledStatus(const SerialLink& link, ReplyStatus seen) {
    return seen != ReplyStatus::Ok && !link.isOpen() ? ReplyStatus::LineLost : seen;
}

template <class T> Reply<T> replyOn(const SerialLink& link, ReplyStatus seen, T value) {
    return {settledStatus(link, seen), std::move(value)};
}

inline Reply<> replyOn(const SerialLink& link, ReplyStatus seen) {
    return {settledStatus(link, seen)};
}

// "the instrument refused <what>", "the instrument did not answer <what>", "the connection to
// the instrument was lost during <what>"; empty for Ok. `what` names the step, e.g. "the upload".
std::string replyFailureText(ReplyStatus status, std::string_view what);

} // namespace vimbal
