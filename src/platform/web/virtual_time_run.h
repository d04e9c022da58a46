#pragma once

// A run on virtual time in the page. It computes as fast as it can, so it hands the page
// control often enough for the page to take its clicks and draw (and to show how far the
// run has come), and it ends as its limits would when the person stops it. The page takes
// only runs that end within the longest length below.

#include "platform/run_options.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tidepool::web {

/// The most virtual time a run on the page may last, and the most frames: a day at 60
/// frames a second, which the page goes through in minutes; a longer run would hold the
/// page for days.
inline constexpr std::int64_t longest_virtual_run_s = 24 * 3600;
inline constexpr std::int64_t longest_virtual_run_frames = longest_virtual_run_s * 60;

/// Why the page cannot take a run of these options, nullopt when it can.
std::optional<std::string> pageRunProblem(const RunOptions& options);

class VirtualTimeRun {
public:
    /// Called as the run goes, with the virtual time and the frames it has reached: lets
    /// the page run when the run has held it for long enough. True when the person asked
    /// the run to stop.
    bool look(std::int64_t virtual_ns, std::int64_t frames);

private:
    double last_breath_ms_ = -1;
};

} // namespace tidepool::web
