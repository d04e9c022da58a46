#include "platform/speaker_sound/clock_follower.h"

#include <algorithm>
#include <cstdlib>

namespace tidepool {

std::int64_t ClockFollower::blockStart(std::int64_t now_ns, bool silent,
                                       std::int64_t next_change_sample, int count) {
    if (!silent || next_change_sample >= 0) {
        last_sound_sample_ = next_sample_;
    } else if (next_sample_ - last_sound_sample_ > long_silence_samples) {
        extra_delay_samples_ = 0;
    }
    // Where the platform's clock says this block belongs, behind it by the fixed delay and
    // by whatever a late tone added, until the next long silence takes that back.
    const std::int64_t target =
        (now_ns - delay_ns_) * timebase::sample_rate_hz / timebase::ns_per_second -
        extra_delay_samples_;
    // In silence the timeline can be moved unheard; while a tone sounds it runs on.
    const std::int64_t wander = std::llabs(next_sample_ - target);
    if (!started_ || wander > largest_wander_samples ||
        (silent && wander > silent_wander_samples)) {
        next_sample_ = target;
        started_ = true;
    }
    // A tone that the program's thread passed on late, after the device had already played
    // past its start, is played from its start a little later, whole.
    if (silent && next_change_sample >= 0 && next_change_sample < next_sample_) {
        const std::int64_t from =
            std::max(next_change_sample, next_sample_ - largest_lateness_samples);
        extra_delay_samples_ += next_sample_ - from;
        next_sample_ = from;
    }
    const std::int64_t start = next_sample_;
    next_sample_ += count;
    return start;
}

} // namespace tidepool
