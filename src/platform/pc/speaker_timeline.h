#pragma once

#include "platform/pc/speaker.h"
#include "platform/pc/timebase.h"

#include <cstdint>
#include <vector>

namespace tidepool {

/// What the speaker was driven with over a run: each change at the tone tick it happened
/// in. A divisor of 0 is silence. The run starts silent at tick 0.
class SpeakerTimeline {
public:
    static constexpr std::int16_t tone_level = 16'384; ///< half of full scale

    void record(std::int64_t tick, std::uint16_t divisor);
    const std::vector<SpeakerChange>& changes() const { return changes_; }

    /// The drive signal as 16-bit samples at 48 kHz, sample n taken at n / 48 000 s: a
    /// square wave at +-half scale while a tone sounds (high for the first half of each
    /// period, from the tone's start), 0 in silence. Calls `put(sample)` for each of them.
    template <typename Put> void render(std::int64_t sample_count, Put&& put) const;

private:
    std::vector<SpeakerChange> changes_;
};

template <typename Put> void SpeakerTimeline::render(std::int64_t sample_count, Put&& put) const {
    using timebase::clocks_per_tone_tick;
    using timebase::sample_rate_hz;
    // Positions are kept in timer clocks times the sample rate, so every edge and every
    // change falls on an exact sample and nothing drifts.
    std::size_t next = 0;
    std::uint16_t divisor = 0;
    std::int64_t start = 0; // in clocks x sample rate
    for (std::int64_t n = 0; n < sample_count; ++n) {
        const std::int64_t position = n * timebase::timer_hz;
        while (next < changes_.size() &&
               changes_[next].tick * clocks_per_tone_tick * sample_rate_hz <= position) {
            divisor = changes_[next].divisor;
            start = changes_[next].tick * clocks_per_tone_tick * sample_rate_hz;
            ++next;
        }
        if (divisor == 0) {
            put(std::int16_t{0});
            continue;
        }
        const std::int64_t clocks = (position - start) / sample_rate_hz;
        const bool high = clocks % divisor < (divisor + 1) / 2;
        put(high ? tone_level : static_cast<std::int16_t>(-tone_level));
    }
}

} // namespace tidepool
