/*
 * Time here is a number that waits push forward, and a run is ended early by an exception thrown
 * while looking for events.
 */
#include "platform/headless/headless_platform.h"

#include <utility>

namespace tidepool {

HeadlessPlatform::HeadlessPlatform(RunOptions options, BreakHandling break_handling,
                                   Signals signals)
    : PlatformBase(std::move(options), break_handling) {
    if (signals == Signals::watched) {
        signals_.emplace(os::SignalWatch::Interrupt::endsRun);
    }
}

void HeadlessPlatform::pollEvents() {
    // The watch is asked only when no signal has requested the end.
    if ((signals_ && signals_->endRequested()) || (watch_ && watch_(*this))) {
        throw ProgramEnd{0};
    }
}

void HeadlessPlatform::idleUntil(std::int64_t deadline_ns) {
    // A deadline already passed leaves the clock alone, so virtual time never runs backwards.
    if (deadline_ns > now_ns_) {
        now_ns_ = deadline_ns;
    }
}

void HeadlessPlatform::showReadout(std::string_view text, const ReadoutValues& /*values*/) {
    readout_ = text;
    ++readouts_shown_;
}

} // namespace tidepool
