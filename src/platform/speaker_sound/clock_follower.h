#pragma once

// Keeps a sound device's blocks in step with the platform's clock. The tone ticks are kept
// by the platform's own clock; the device only plays what the timeline says, a fixed short
// delay behind it, so that the device's buffer size and its clock's small error never
// change when a tone starts or how long it lasts. No device code: the device's thread asks
// it, for each block, where on the timeline that block begins.

#include "platform/pc/timebase.h"

#include <cstdint>

namespace tidepool {

class ClockFollower {
public:
    /// While the drive sounds, a block follows on from the last one even when the device's
    /// clock has wandered from the platform's, up to this far; then it is set right.
    static constexpr std::int64_t largest_wander_samples = timebase::sample_rate_hz / 20;
    /// In silence the timeline is set right once the device has wandered this far (5 ms),
    /// so that the silences between notes keep their length.
    static constexpr std::int64_t silent_wander_samples = timebase::sample_rate_hz / 200;
    /// A silence this long (200 ms) gives back the delay that late tones added.
    static constexpr std::int64_t long_silence_samples = timebase::sample_rate_hz / 5;
    /// How late a tone may start rather than lose its beginning.
    static constexpr std::int64_t largest_lateness_samples = timebase::sample_rate_hz / 10;

    /// The sound trails the platform's clock by `delay_ns`: enough for the program's thread
    /// to have passed every change the device asks for.
    explicit ClockFollower(std::int64_t delay_ns) : delay_ns_(delay_ns) {}

    /// The first sample (n / 48 000 s of run time) of the block of `count` samples that the
    /// device asks for at `now_ns` of run time. `silent` tells whether the drive is silent
    /// where the last block ended; `next_change_sample` is the sample of the next change of
    /// the drive not yet played, or -1. The next block is expected to follow this one.
    std::int64_t blockStart(std::int64_t now_ns, bool silent, std::int64_t next_change_sample,
                            int count);

    /// The device stopped asking for blocks for a while (it rested) and starts again: its
    /// next block is placed afresh on the platform's clock, without the delay that late
    /// tones added before the rest.
    void restart() {
        started_ = false;
        extra_delay_samples_ = 0;
    }

private:
    std::int64_t delay_ns_;
    bool started_ = false;
    std::int64_t next_sample_ = 0;
    std::int64_t extra_delay_samples_ = 0;
    std::int64_t last_sound_sample_ = 0;
};

} // namespace tidepool
