#pragma once

// The exit statuses of both programs, for every back-end.

#include <array>

namespace tidepool::exit_status {

inline constexpr int ok = 0;
/// The run took place but something failed: an output could not be written, standard
/// output could not be written, or the display was lost.
inline constexpr int failed = 1;
/// Nothing ran: a bad command line, or an output that could not be written.
inline constexpr int refused = 2;
/// The machine failed a start-up check (the check's message, if any, was written).
inline constexpr int startup_check_failed = 3;
/// The 640 x 480 graphics mode could not be had: no display (the error report was
/// written).
inline constexpr int no_graphics_mode = 4;

/// Every status above, as --help lists them.
inline constexpr std::array all{ok, failed, refused, startup_check_failed, no_graphics_mode};

} // namespace tidepool::exit_status
