// SPDX-License-Identifier: GPL-3.0-or-later
#include "reply.h"

namespace vimbal {

std::string replyFailureText(ReplyStatus status, std::string_view what) {
    switch (status) {
    case ReplyStatus::Ok:
        return {};
    case ReplyStatus::Refused:
        return "the instrument refused " + std::string(what);
    case ReplyStatus::NoAnswer:
        return "the instrument did not answer " + std::string(what);
    // LineLost leaves the switch and shares the closing return with any status value outside the
    // four named ones, so every status gets a sentence.
    case ReplyStatus::LineLost:
        break;
    }
    return "the connection to the instrument was lost during " + std::string(what);
}

} // namespace vimbal
