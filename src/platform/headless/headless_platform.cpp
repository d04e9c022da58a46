#include "platform/headless/headless_platform.h"

#include <utility>

namespace tidepool {

HeadlessPlatform::HeadlessPlatform(RunOptions options, BreakHandling break_handling)
    : PlatformBase(std::move(options), break_handling) {}

void HeadlessPlatform::idleUntil(std::int64_t deadline_ns) {
    if (deadline_ns > now_ns_) {
        now_ns_ = deadline_ns;
    }
}

std::int64_t HeadlessPlatform::timeOfDay(std::int64_t run_ns) {
    constexpr std::int64_t day_ns = timebase::seconds_per_day * timebase::ns_per_second;
    return (options().clock_start_ns + run_ns) % day_ns;
}

} // namespace tidepool
