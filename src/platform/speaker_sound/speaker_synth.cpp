#include "platform/speaker_sound/speaker_synth.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace tidepool {

namespace {

using timebase::timer_hz;
constexpr std::int64_t clocks_per_tick = timebase::clocks_per_tone_tick;
/// Below this divisor the square lies above 20 kHz: nobody hears it, so it is not made.
constexpr std::uint16_t lowest_audible_divisor = 60;
constexpr double high_pass_hz = 120.0;
constexpr double low_pass_hz = 4300.0;
/// The band-limited edges overshoot, and the speaker model's high-pass lifts each edge
/// further: these bring the peaks of the programs' tones to the default peak.
constexpr double raw_makeup = 0.79;
constexpr double speaker_model_makeup = 0.58;

double sinc(double x) {
    if (x == 0.0) {
        return 1.0;
    }
    const double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

/// A second-order Butterworth section of the audio cookbook's form.
template <typename Section> void design(Section& s, double cutoff_hz, bool high) {
    const double w0 = 2.0 * std::numbers::pi * cutoff_hz / SpeakerSynth::sample_rate_hz;
    const double alpha = std::sin(w0) / (2.0 * std::numbers::sqrt2 / 2.0);
    const double c = std::cos(w0);
    const double a0 = 1.0 + alpha;
    if (high) {
        s.b0 = (1.0 + c) / 2.0 / a0;
        s.b1 = -(1.0 + c) / a0;
    } else {
        s.b0 = (1.0 - c) / 2.0 / a0;
        s.b1 = (1.0 - c) / a0;
    }
    s.b2 = s.b0;
    s.a1 = -2.0 * c / a0;
    s.a2 = (1.0 - alpha) / a0;
}

} // namespace

SpeakerSynth::SpeakerSynth(Settings settings)
    : settings_(settings), gain_(default_peak * std::clamp(settings.volume, 0, 100) / 100.0 *
                                 (settings.raw ? raw_makeup : speaker_model_makeup)),
      kernel_(phases) {
    // A windowed sinc with its cutoff a little below half the sample rate, one for each
    // fractional position of an edge, each summing to exactly one so that a step settles
    // at exactly its height.
    constexpr double cutoff = 0.45; // of the sample rate
    for (int p = 0; p < phases; ++p) {
        const double fraction = static_cast<double>(p) / phases;
        double sum = 0.0;
        for (int j = 0; j < taps; ++j) {
            const double t = j - (taps / 2 - 1) - fraction;
            const double x = (t + taps / 2.0) / taps;
            const double window = 0.42 - 0.5 * std::cos(2.0 * std::numbers::pi * x) +
                                  0.08 * std::cos(4.0 * std::numbers::pi * x);
            kernel_[p][j] = 2.0 * cutoff * sinc(2.0 * cutoff * t) * window;
            sum += kernel_[p][j];
        }
        for (double& tap : kernel_[p]) {
            tap /= sum;
        }
    }
    design(high_pass_, high_pass_hz, true);
    design(low_pass_, low_pass_hz, false);
}

void SpeakerSynth::change(std::int64_t tick, std::uint16_t divisor) {
    changes_.push_back({tick, divisor < lowest_audible_divisor ? std::uint16_t{0} : divisor});
}

std::int64_t SpeakerSynth::nextChangeSample() const {
    if (changes_.empty()) {
        return -1;
    }
    return changes_.front().tick * clocks_per_tick * sample_rate_hz / timer_hz;
}

void SpeakerSynth::step(double delta, std::int64_t units, std::int64_t first_sample) {
    std::int64_t sample = units / timer_hz;
    std::int64_t fraction = units % timer_hz;
    if (sample < first_sample) {
        sample = first_sample;
        fraction = 0;
    }
    const auto phase = static_cast<std::size_t>(fraction * phases / timer_hz);
    const auto at = static_cast<std::size_t>(sample - first_sample);
    const auto& impulse = kernel_[phase];
    for (int j = 0; j < taps; ++j) {
        pending_[at + static_cast<std::size_t>(j)] += delta * impulse[static_cast<std::size_t>(j)];
    }
}

void SpeakerSynth::startTone(std::int64_t clock, std::uint16_t divisor) {
    divisor_ = divisor;
    // The timer's output goes high when the count starts and stays high for the first,
    // larger half of each period.
    next_edge_clock_ = clock + (divisor + 1) / 2;
}

void SpeakerSynth::render(std::int64_t first_sample, std::span<std::int16_t> out) {
    const auto count = static_cast<std::int64_t>(out.size());
    if (pending_.size() < out.size() + taps) {
        pending_.resize(out.size() + taps, 0.0);
    }
    const std::int64_t end_units = (first_sample + count) * timer_hz;
    constexpr std::int64_t never = std::numeric_limits<std::int64_t>::max();
    for (;;) {
        const std::int64_t change_units =
            changes_.empty() ? never : changes_.front().tick * clocks_per_tick * sample_rate_hz;
        const std::int64_t edge_units = divisor_ != 0 ? next_edge_clock_ * sample_rate_hz : never;
        if (change_units >= end_units && edge_units >= end_units) {
            break;
        }
        if (change_units <= edge_units) {
            const SpeakerChange c = changes_.front();
            changes_.pop_front();
            const int level = c.divisor != 0 ? 1 : 0;
            step(level - level_, change_units, first_sample);
            level_ = level;
            if (c.divisor != 0) {
                startTone(c.tick * clocks_per_tick, c.divisor);
            } else {
                divisor_ = 0;
            }
        } else {
            const int level = -level_;
            step(level - level_, edge_units, first_sample);
            // High for the larger half of the period, low for the smaller.
            next_edge_clock_ += level > 0 ? (divisor_ + 1) / 2 : divisor_ / 2;
            level_ = level;
        }
    }

    constexpr double full_scale = 32767.0;
    for (std::size_t k = 0; k < out.size(); ++k) {
        level_sum_ += pending_[k];
        double y = level_sum_;
        if (!settings_.raw) {
            y = low_pass_.run(high_pass_.run(y));
        }
        const double scaled = std::clamp(y * gain_ * full_scale, -full_scale, full_scale);
        out[k] = static_cast<std::int16_t>(std::lround(scaled));
    }
    const auto rest = pending_.begin() + static_cast<std::ptrdiff_t>(out.size());
    std::move(rest, pending_.end(), pending_.begin());
    std::fill(pending_.end() - static_cast<std::ptrdiff_t>(out.size()), pending_.end(), 0.0);
    if (level_ == 0 &&
        std::all_of(pending_.begin(), pending_.begin() + taps, [](double d) { return d == 0.0; })) {
        level_sum_ = 0.0; // no rounding left over from the steps of the last tone
    }
}

} // namespace tidepool
