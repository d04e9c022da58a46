#pragma once

// The speaker's sound, made from its drive: the square wave of the timer's divisor, started
// and stopped at whole tone ticks. Time is kept as whole timer clocks (1 193 182 a second)
// and every edge of the square is placed at its exact position between two output samples
// as a band-limited step, so nothing aliases, nothing drifts, and each change of the drive
// lands where it happened. By default the square then goes through a model of a small
// speaker's response (a high-pass near 120 Hz and a low-pass near 4.3 kHz).
//
// This file knows nothing of the audio device: the device's thread owns one instance and
// says, for each block it fills, where on the timeline the block begins (see
// clock_follower.h). The window and the browser sound the same through it.

#include "platform/pc/speaker.h"
#include "platform/pc/timebase.h"

#include <array>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace tidepool {

class SpeakerSynth {
public:
    static constexpr int sample_rate_hz = timebase::sample_rate_hz;
    /// The peak level of a tone as a fraction of full scale at volume 100 (about -12 dBFS).
    static constexpr double default_peak = 0.25;

    struct Settings {
        bool raw = false; ///< the plain square, without the speaker model
        int volume = 100; ///< 0..100, of the default loudness
    };

    explicit SpeakerSynth(Settings settings);

    /// The drive becomes `divisor` (0: silent) at tone tick `tick`. Changes come in order.
    void change(std::int64_t tick, std::uint16_t divisor);

    /// Fills `out` with the samples of the timeline from sample `first_sample` on (sample n
    /// is n / 48 000 s after the run began). Blocks normally follow one another; a block
    /// may also begin elsewhere, and a change that lies before the block then takes effect
    /// at its start.
    void render(std::int64_t first_sample, std::span<std::int16_t> out);

    /// Whether the drive is silent now: the timeline can then be moved without being heard.
    bool silent() const { return divisor_ == 0; }
    /// The sample at which the next change given but not yet rendered falls, or -1.
    std::int64_t nextChangeSample() const;

private:
    static constexpr int taps = 16;
    static constexpr int phases = 256;

    void step(double delta, std::int64_t units, std::int64_t first_sample);
    void startTone(std::int64_t clock, std::uint16_t divisor);

    struct Biquad {
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        double z1 = 0, z2 = 0;
        double run(double x) {
            const double y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            return y;
        }
    };

    Settings settings_;
    double gain_;
    std::vector<std::array<double, taps>> kernel_; ///< one band-limited impulse per phase
    std::vector<double> pending_;                  ///< steps still to be summed, by sample
    double level_sum_ = 0.0;                       ///< the band-limited drive so far
    Biquad high_pass_;
    Biquad low_pass_;

    std::deque<SpeakerChange> changes_;
    std::uint16_t divisor_ = 0;
    int level_ = 0;                    ///< -1, 0 or +1: the drive now
    std::int64_t next_edge_clock_ = 0; ///< the next edge of the square, while it sounds
};

} // namespace tidepool
