#pragma once

#include "core/rules.h"
#include "platform/platform.h"

#include <optional>
#include <string>

namespace tidepool {

/// A start-up requirement that the machine does not meet: what is written (possibly
/// nothing) and the exit status.
struct StartupFailure {
    std::string message;
    int exit_status = 0;
};

/// The start-up requirements of each program, tested before anything is shown.
std::optional<StartupFailure> checkStartup(const Rules& rules, const MachineDescription& machine);

/// The error report when the 640 x 480 mode cannot be had, as written at the text cursor.
std::string graphicsModeErrorReport(const Rules& rules);

/// Written after an error report or "*Break*" while a person can answer.
inline constexpr std::string_view endOfRunPrompt = "Hit any key to return to system";
inline constexpr std::string_view breakMessage = "*Break*";

} // namespace tidepool
