// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why the instrument's port could not be opened, in words a user can act on. A refused port is
// explained by whether the udev rule that opens the bridge to the user at the seat is in force.

#include "serial_link.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vimbal {

// The rule's file name, as the package installs it.
std::string accessRuleName();

// udev's rules folders, the one that wins first (/etc, /run, then the system folders).
std::vector<std::filesystem::path> udevRuleDirs();

// The rule file in force: the first folder holding a file of that name decides, and a file
// masked by an empty one or a link to /dev/null counts as no rule.
std::optional<std::filesystem::path>
findAccessRule(const std::vector<std::filesystem::path>& dirs = udevRuleDirs());

// One sentence for the user; empty when nothing failed.
std::string describeOpenFailure(OpenFailure failure, const std::string& path, int err,
                                const std::optional<std::filesystem::path>& rule);

} // namespace vimbal
