/*
 * Builds the run's list of drive changes, at most one entry per tick, from calls that must come in
 * tick order.
 */
#include "platform/pc/speaker_timeline.h"

namespace tidepool {

void SpeakerTimeline::record(std::int64_t tick, std::uint16_t divisor) {
    if (!changes_.empty() && changes_.back().tick == tick) {
        changes_.back().divisor = divisor;
        return;
    }
    const std::uint16_t current = changes_.empty() ? 0 : changes_.back().divisor;
    if (divisor != current) {
        changes_.push_back({tick, divisor});
    }
}

} // namespace tidepool
