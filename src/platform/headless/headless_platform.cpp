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

void HeadlessPlatform::showReadout(std::string_view text) {
    readout_ = text;
    ++readouts_shown_;
}

} // namespace tidepool
