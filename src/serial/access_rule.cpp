// SPDX-License-Identifier: GPL-3.0-or-later
#include "access_rule.h"

#include <cstring>
#include <system_error>

#ifndef VIMBAL_UDEV_RULE_NAME
#error "VIMBAL_UDEV_RULE_NAME names the installed udev rule"
#endif

namespace vimbal {

std::string accessRuleName() {
    // Set by the build; without it the file stops compiling at the #error.
    return VIMBAL_UDEV_RULE_NAME;
}

std::vector<std::filesystem::path> udevRuleDirs() {
    return {"/etc/udev/rules.d", "/run/udev/rules.d", "/usr/local/lib/udev/rules.d",
            "/usr/lib/udev/rules.d", "/lib/udev/rules.d"};
}

// The first folder holding an entry of that name decides; an empty file, a link to /dev/null or a
// link that cannot be resolved gives no rule, without looking in later folders. symlink_status
// makes a dangling link count as present.
std::optional<std::filesystem::path>
findAccessRule(const std::vector<std::filesystem::path>& dirs) {
    namespace fs = std::filesystem;
    for (const fs::path& dir : dirs) {
        const fs::path rule = dir / accessRuleName();
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(rule, ec);
        if (ec || !fs::exists(status))
            continue;
        const fs::path target = fs::is_symlink(status) ? fs::canonical(rule, ec) : rule;
        if (ec || target == "/dev/null")
            return std::nullopt;
        const auto size = fs::file_size(target, ec);
        if (ec || size == 0)
            return std::nullopt;
        // The path in the folder is returned, not the link's target.
        return rule;
    }
    return std::nullopt;
}

std::string describeOpenFailure(OpenFailure failure, const std::string& path, int err,
                                const std::optional<std::filesystem::path>& rule) {
    switch (failure) {
    case OpenFailure::None:
        return {};
    case OpenFailure::PermissionDenied:
        // With the rule in force, the refusal is answered by plugging in again, which lets the
        // rule apply.
        if (rule)
            return "No permission for " + path + ": the udev rule " + rule->filename().string() +
                   " is installed; unplug the instrument and plug it in again.";
        return "No permission for " + path +
               ": add your user to the dialout group (sudo usermod -aG dialout $USER) and log "
               "in again.";
    case OpenFailure::Busy:
        return path + " is busy: another program holds the port.";
    case OpenFailure::NoSuchDevice:
        return path + " is gone: the instrument was unplugged. Plug it in again.";
    case OpenFailure::Other:
        break;
    }
    // Only this case uses err.
    return "Cannot open " + path + ": " + std::strerror(err) + ".";
}

} // namespace vimbal
