#include "platform/web/virtual_time_run.h"

#include "platform/pc/timebase.h"
#include "platform/web/page_bridge.h"

namespace tidepool::web {

namespace {

/// The longest the run holds the page between two breaths: well under the 50 ms after
/// which a click feels slow, and long enough that the breaths cost the run little.
constexpr double longest_hold_ms = 16;

} // namespace

std::optional<std::string> pageRunProblem(const RunOptions& options) {
    if (!options.headless) {
        return std::nullopt; // a run in real time lasts as long as the page stays open
    }
    const std::int64_t longest_ns = longest_virtual_run_s * timebase::ns_per_second;
    if (options.seconds_ns && *options.seconds_ns > longest_ns) {
        return "--seconds longer than " + std::to_string(longest_virtual_run_s) +
               " is more than the page can run on virtual time (run the program itself for "
               "longer runs)";
    }
    if (options.frames && *options.frames > longest_virtual_run_frames) {
        return "--frames over " + std::to_string(longest_virtual_run_frames) +
               " is more than the page can run on virtual time (run the program itself "
               "for longer runs)";
    }
    return std::nullopt;
}

bool VirtualTimeRun::look(std::int64_t virtual_ns, std::int64_t frames) {
    const double now_ms = page::nowMs();
    if (last_breath_ms_ < 0) {
        last_breath_ms_ = now_ms;
    }
    if (now_ms - last_breath_ms_ >= longest_hold_ms) {
        page::progress(static_cast<double>(virtual_ns) / 1e9, static_cast<double>(frames));
        page::breathe();
        last_breath_ms_ = page::nowMs();
    }
    return page::stopRequested();
}

} // namespace tidepool::web
