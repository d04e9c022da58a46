// The speaker's sound that every back-end with a sound device shares: the band-limited
// square of the timer's divisor, and how a device's blocks follow the platform's clock.

#include "platform/speaker_sound/clock_follower.h"
#include "platform/speaker_sound/speaker_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <span>
#include <vector>

namespace tidepool {
namespace {

constexpr int rate = SpeakerSynth::sample_rate_hz;

/// The samples of a run of changes, rendered in device-sized blocks.
std::vector<std::int16_t> render(SpeakerSynth::Settings settings,
                                 const std::vector<std::pair<std::int64_t, std::uint16_t>>& changes,
                                 std::size_t count, std::size_t block = 480) {
    SpeakerSynth synth(settings);
    for (const auto& [tick, divisor] : changes) {
        synth.change(tick, divisor);
    }
    std::vector<std::int16_t> out(count);
    for (std::size_t at = 0; at < count; at += block) {
        const std::size_t n = std::min(block, count - at);
        synth.render(static_cast<std::int64_t>(at), std::span(out.data() + at, n));
    }
    return out;
}

double sampleOfTick(std::int64_t tick) {
    return static_cast<double>(tick) * 2048.0 * rate / 1'193'182.0;
}

/// Frequency from the mean distance between upward crossings of half the peak.
double pitchHz(const std::vector<std::int16_t>& s, std::size_t first, std::size_t last) {
    const int peak = *std::max_element(s.begin() + first, s.begin() + last);
    std::vector<double> ups;
    for (std::size_t i = first + 1; i < last; ++i) {
        const double level = peak / 2.0;
        if (s[i - 1] < level && s[i] >= level) {
            ups.push_back(i - 1 + (level - s[i - 1]) / (s[i] - s[i - 1]));
        }
    }
    return (ups.size() - 1) * static_cast<double>(rate) / (ups.back() - ups.front());
}

TEST(SpeakerSynth, TonesSoundAtTheTimersFrequencyAndStartAndStopOnTheirTicks) {
    // C of octave 3 in the first program and A in both: 1 193 182 / divisor Hz.
    for (const bool raw : {true, false}) {
        for (const std::uint16_t divisor : {std::uint16_t{2281}, std::uint16_t{1355}}) {
            const auto s = render({raw, 100}, {{100, divisor}, {149, 0}}, rate / 2);
            const double expected = 1'193'182.0 / divisor;
            const auto from = static_cast<std::size_t>(sampleOfTick(102));
            const auto to = static_cast<std::size_t>(sampleOfTick(147));
            EXPECT_NEAR(pitchHz(s, from, to), expected, expected * 0.001) << divisor;
            if (raw) {
                // The edges of the start and the end sit on their ticks, within the
                // band-limited step's few samples.
                const auto audible = [&](std::size_t i) { return std::abs(s[i]) > 1000; };
                std::size_t first = 0;
                while (!audible(first)) {
                    ++first;
                }
                std::size_t last = s.size() - 1;
                while (!audible(last)) {
                    --last;
                }
                EXPECT_NEAR(static_cast<double>(first), sampleOfTick(100), 10.0);
                EXPECT_NEAR(static_cast<double>(last), sampleOfTick(149), 10.0);
                EXPECT_EQ(s.back(), 0);
            }
        }
    }
}

TEST(SpeakerSynth, LoudnessIsModerateWithoutOffsetAndFollowsTheVolume) {
    const std::vector<std::pair<std::int64_t, std::uint16_t>> tune{
        {10, 2281}, {59, 0}, {65, 1807}, {114, 0}, {120, 1355}, {162, 0}};
    for (const bool raw : {true, false}) {
        const auto s = render({raw, 100}, tune, rate / 2);
        const int peak = std::max(static_cast<int>(*std::max_element(s.begin(), s.end())),
                                  -static_cast<int>(*std::min_element(s.begin(), s.end())));
        const double peak_dbfs = 20.0 * std::log10(peak / 32768.0);
        EXPECT_NEAR(peak_dbfs, -12.0, 1.5) << (raw ? "raw" : "filtered");
        if (!raw) {
            const double mean = std::accumulate(s.begin(), s.end(), 0.0) / s.size();
            EXPECT_LT(std::abs(mean), 20.0);
        }
        const auto half = render({raw, 50}, tune, rate / 2);
        const int half_peak = *std::max_element(half.begin(), half.end());
        EXPECT_NEAR(half_peak, *std::max_element(s.begin(), s.end()) / 2.0, 2.0);
        const auto none = render({raw, 0}, tune, rate / 2);
        EXPECT_TRUE(std::all_of(none.begin(), none.end(), [](std::int16_t v) { return v == 0; }));
    }
}

TEST(SpeakerSynth, BlockSizeDoesNotChangeTheSound) {
    const std::vector<std::pair<std::int64_t, std::uint16_t>> beep{{3, 1355}, {45, 0}};
    const auto a = render({false, 100}, beep, rate / 10, 480);
    const auto b = render({false, 100}, beep, rate / 10, 97);
    EXPECT_EQ(a, b);
}

TEST(SpeakerSynth, AChangeThatComesLateTakesEffectAtTheNextBlock) {
    SpeakerSynth synth({true, 100});
    std::vector<std::int16_t> block(480);
    synth.render(0, block);
    synth.change(1, 1355); // tick 1 lies at sample 48, already played
    synth.render(480, block);
    EXPECT_GT(std::abs(block[20]), 1000);
}

// --- The clock follower ------------------------------------------------------------------

constexpr std::int64_t ms = 1'000'000;
constexpr std::int64_t delay_ns = 20 * ms;
constexpr int block = 480; // 10 ms

/// One block asked for by the device: when it asks, what the drive is at that moment and
/// where the first sample of the block is expected.
struct BlockCase {
    std::int64_t now_ns;
    bool silent;
    std::int64_t next_change_sample;
    std::int64_t expected_start;
    bool after_rest = false; ///< the device rested (asked for no block) before this one
};

struct FollowerCase {
    const char* what;
    std::vector<BlockCase> blocks;
};

TEST(ClockFollower, BlocksFollowThePlatformsClockBehindItsDelay) {
    const FollowerCase cases[] = {
        {"on time: each block follows the last, 20 ms behind the clock",
         {{30 * ms, true, -1, 480}, {40 * ms, true, -1, 960}, {50 * ms, true, -1, 1440}}},
        {"a device running fast in silence is set right once it is 5 ms off",
         {{30 * ms, true, -1, 480},
          {36 * ms, true, -1, 960},    // 4 ms early: 192 samples off, kept
          {41 * ms, true, -1, 1008}}}, // 9 ms early: 432 samples off, set right
        {"a device running slow while a tone sounds runs on up to 50 ms",
         {{30 * ms, false, -1, 480},
          {70 * ms, false, -1, 960},     // 40 ms late: 1920 samples behind, kept
          {110 * ms, false, -1, 4320}}}, // 3840 samples behind: set right
        {"a tone passed on late starts whole, a little later",
         {{30 * ms, true, -1, 480},
          {40 * ms, true, 700, 700}, // its start at sample 700 was already played past
          {50 * ms, false, -1, 1180}}},
        {"a tone later than 100 ms loses its beginning only",
         {{300 * ms, true, -1, 13440}, {310 * ms, true, 5000, 13920 - 4800}}},
        {"a long silence gives back the delay that a late tone added",
         {{30 * ms, true, -1, 480},
          {40 * ms, true, 700, 700},
          {50 * ms, false, -1, 1180},
          {60 * ms, true, -1, 1660},
          {300 * ms, true, -1, 13440 - 260}, // the device jumped; the late delay holds
          {310 * ms, true, -1, 13920}}},     // over 200 ms of silence played: given back
        {"after a rest the next block is placed afresh, without the late tone's delay",
         {{30 * ms, true, -1, 480},
          {40 * ms, true, 700, 700},
          {50 * ms, false, -1, 1180},
          {60 * ms, true, -1, 1660},
          {5000 * ms, true, 239'500, 239'040, true}}},
    };
    for (const FollowerCase& c : cases) {
        ClockFollower follower(delay_ns);
        for (std::size_t i = 0; i < c.blocks.size(); ++i) {
            const BlockCase& b = c.blocks[i];
            if (b.after_rest) {
                follower.restart();
            }
            EXPECT_EQ(follower.blockStart(b.now_ns, b.silent, b.next_change_sample, block),
                      b.expected_start)
                << c.what << ", block " << i;
        }
    }
}

TEST(ClockFollower, AToneAfterTheDeviceRestedIsPlayedOnItsTick) {
    // The device plays each block as it asks for it. Before its rest a tone sounded, on
    // time or passed on 60 ms late (which delays the sound after it); then the device asks
    // for nothing for seconds, and wakes 4 ms after the tick of the next beep. Its start
    // then plays the fixed delay after its tick (and the band-limited step a few samples).
    for (const bool late : {false, true}) {
        SpeakerSynth synth({true, 100});
        ClockFollower follower(delay_ns);
        std::vector<std::int16_t> out(block);
        const auto ask = [&](std::int64_t now_ns) {
            synth.render(
                follower.blockStart(now_ns, synth.silent(), synth.nextChangeSample(), block), out);
        };
        for (std::int64_t now_ns = 30 * ms; now_ns <= 150 * ms; now_ns += 10 * ms) {
            if (now_ns == (late ? 80 * ms : 30 * ms)) {
                synth.change(10, 1355);
                synth.change(40, 0);
            }
            ask(now_ns);
        }

        follower.restart();
        constexpr std::int64_t tick = 3000; // 5.15 s
        synth.change(tick, 1355);
        synth.change(tick + 42, 0);
        const double tick_ns = sampleOfTick(tick) * 1e9 / rate;
        double onset_ns = -1;
        for (auto now_ns = static_cast<std::int64_t>(tick_ns) + 4 * ms;
             onset_ns < 0 && now_ns < tick_ns + 1e9; now_ns += 10 * ms) {
            ask(now_ns);
            const auto loud = std::find_if(out.begin(), out.end(),
                                           [](std::int16_t v) { return std::abs(v) > 4000; });
            if (loud != out.end()) {
                onset_ns = static_cast<double>(now_ns) +
                           static_cast<double>(loud - out.begin()) * 1e9 / rate;
            }
        }
        EXPECT_NEAR((onset_ns - tick_ns) / ms, static_cast<double>(delay_ns / ms), 0.5)
            << (late ? "after a late tone" : "after a tone on time");
    }
}

} // namespace
} // namespace tidepool
