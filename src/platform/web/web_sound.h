#pragma once

// The speaker's sound in the page: the same band-limited speaker sound as the window's,
// rendered here from the tone ticks' timeline and handed to the page, which places every
// block on the audio clock at the moment of its first sample. The program's ticks, not its
// frames, time every tone: a change at tick k sounds exactly k x 2048 timer clocks after
// the run began, a fixed delay behind.

#include "platform/speaker_sound/speaker_synth.h"

#include <cstdint>
#include <vector>

namespace tidepool::web {

class WebSound {
public:
    /// The plain square or the speaker's sound; always at full volume, since the page's
    /// volume control (which a run's --volume sets) scales what it plays.
    explicit WebSound(bool raw);

    /// The drive changed at `tick`, in tick order.
    void change(std::int64_t tick, std::uint16_t divisor);
    /// Renders the sound up to run time `now_ns` and hands it to the page. Silence is not
    /// sent: the page hears nothing between tones.
    void pump(std::int64_t now_ns);

private:
    SpeakerSynth synth_;
    std::vector<std::int16_t> block_;
    std::int64_t next_sample_ = 0;
    std::int64_t sound_until_ = 0; ///< the last tone and the tail of the speaker's response
};

} // namespace tidepool::web
