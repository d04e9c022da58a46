#pragma once

// When a back-end's waits must wake at every tone tick: while the speaker sounds, and for a
// while after the tone player last waited for a tick or changed the speaker, since it may
// change it again at any of the next ticks. Then each change reaches the sound in time; a
// quiet speaker lets the waits sleep long.

#include "platform/pc/timebase.h"

#include <algorithm>
#include <cstdint>

namespace tidepool {

class SpeakerBusy {
public:
    /// After the speaker's last change the tone player may change it again this soon.
    static constexpr std::int64_t ticks_after_change = 64;

    /// The tone player waits for ticks at `now_ns` (only it does).
    void playerWaits(std::int64_t now_ns) {
        last_change_tick_ = std::max(last_change_tick_, timebase::toneTicksBy(now_ns));
    }
    /// The speaker's drive changed at `tick`.
    void changed(std::int64_t tick, std::uint16_t divisor) {
        sounding_ = divisor != 0;
        last_change_tick_ = tick;
    }
    bool busy(std::int64_t now_ns) const {
        return sounding_ || timebase::toneTicksBy(now_ns) - last_change_tick_ < ticks_after_change;
    }
    /// When a wait from `now_ns` towards `deadline_ns` must wake: at the next tone tick while
    /// the speaker is busy.
    std::int64_t wakeBy(std::int64_t now_ns, std::int64_t deadline_ns) const {
        if (!busy(now_ns)) {
            return deadline_ns;
        }
        return std::min(deadline_ns, timebase::toneTickTime(timebase::toneTicksBy(now_ns) + 1));
    }

private:
    bool sounding_ = false;
    std::int64_t last_change_tick_ = -1'000'000;
};

} // namespace tidepool
