#include "platform/run_limits.h"

#include "platform/pc/timebase.h"

#include <limits>

namespace tidepool {

namespace {

/// A headless run with nothing to end it ends after this much virtual time without a frame.
constexpr std::int64_t headless_idle_limit_ns = 600 * timebase::ns_per_second;
/// Unpaced headless frames take no virtual time; a time limit then counts them as if they
/// came at this rate.
constexpr std::int64_t unpaced_counted_fps = 60;

std::int64_t runLimit(const RunOptions& options) {
    if (options.seconds_ns) {
        return *options.seconds_ns;
    }
    return options.headless ? headless_idle_limit_ns : std::numeric_limits<std::int64_t>::max();
}

/// The frames an unpaced headless run may draw: the time limit at the counted rate, none
/// when --frames alone ends the run.
std::int64_t unpacedFrameLimit(const RunOptions& options, std::int64_t limit_ns) {
    if (!options.headless || options.fps != 0 || (options.frames && !options.seconds_ns)) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(static_cast<timebase::Int128>(limit_ns) * unpaced_counted_fps /
                                     timebase::ns_per_second);
}

} // namespace

RunLimits::RunLimits(const RunOptions& options)
    : frames_(options.frames),
      limit_follows_frames_(options.headless && options.frames && !options.seconds_ns),
      limit_ns_(runLimit(options)), unpaced_frame_limit_(unpacedFrameLimit(options, limit_ns_)) {}

void RunLimits::frameEndedAt(std::int64_t now_ns) {
    if (limit_follows_frames_) {
        limit_ns_ = now_ns + headless_idle_limit_ns;
    }
}

} // namespace tidepool
