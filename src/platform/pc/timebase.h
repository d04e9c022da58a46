#pragma once

#include <cstdint>

namespace tidepool {

/// The PC's time base, in whole nanoseconds of run time. The timer runs at 1 193 182 Hz;
/// the tone player's tick is 2048 timer clocks; the time-of-day count advances about every
/// 65 536.
namespace timebase {

/// Wide enough for products of nanoseconds and clock rates.
__extension__ typedef __int128 Int128;

inline constexpr std::int64_t timer_hz = 1'193'182;
inline constexpr std::int64_t clocks_per_tone_tick = 2048;
inline constexpr std::int64_t clocks_per_clock_step = 65536;
inline constexpr std::int64_t ns_per_second = 1'000'000'000;
inline constexpr std::int64_t ns_per_ms = 1'000'000;
inline constexpr std::int64_t seconds_per_day = 86'400;
inline constexpr std::int64_t ns_per_day = seconds_per_day * ns_per_second;
/// Every sound the platform makes or records: 48 000 samples a second.
inline constexpr int sample_rate_hz = 48'000;
/// The time-of-day count falls back to 0 when it reaches this value at midnight.
inline constexpr std::int64_t clock_steps_per_day = 0x1800B0;

/// The moment of tone tick k (k >= 1): the first whole nanosecond at or after it.
constexpr std::int64_t toneTickTime(std::int64_t k) {
    const Int128 num = static_cast<Int128>(k) * clocks_per_tone_tick * ns_per_second;
    return static_cast<std::int64_t>((num + timer_hz - 1) / timer_hz);
}

/// The number of tone ticks that have happened by time t.
constexpr std::int64_t toneTicksBy(std::int64_t t_ns) {
    const Int128 num = static_cast<Int128>(t_ns) * timer_hz;
    return static_cast<std::int64_t>(num / (clocks_per_tone_tick * ns_per_second));
}

/// Time-of-day count for a time of day in ns: 0x1800B0 counts a day, about 18.2 a second,
/// so that it falls back to 0 exactly at midnight.
constexpr std::int64_t clockStepsAt(std::int64_t day_ns) {
    const Int128 num = static_cast<Int128>(day_ns) * clock_steps_per_day;
    return static_cast<std::int64_t>(num / ns_per_day);
}

/// The time of day in ns at which the count becomes `steps`.
constexpr std::int64_t clockStepTime(std::int64_t steps) {
    const Int128 num = static_cast<Int128>(steps) * ns_per_day;
    return static_cast<std::int64_t>((num + clock_steps_per_day - 1) / clock_steps_per_day);
}

/// A wait in whole milliseconds, rounded up, for the host's timed waits: a wait ends at its
/// deadline or a little after it, never before, so no wait turns into a spin.
constexpr int wholeMsUp(std::int64_t ns) {
    return static_cast<int>((ns + ns_per_ms - 1) / ns_per_ms);
}

/// The operating system's time of day, kept in hundredths of a second.
struct TimeOfDay {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int hundredths = 0;
};

/// The time of day that the operating system derives from the count, a day being
/// 0x1800B0 counts.
constexpr TimeOfDay timeOfDayFromSteps(std::int64_t steps) {
    const auto centis = static_cast<std::int64_t>(static_cast<Int128>(steps) * seconds_per_day *
                                                  100 / clock_steps_per_day);
    TimeOfDay t;
    t.hundredths = static_cast<int>(centis % 100);
    t.seconds = static_cast<int>(centis / 100 % 60);
    t.minutes = static_cast<int>(centis / 6000 % 60);
    t.hours = static_cast<int>(centis / 360000);
    return t;
}

} // namespace timebase
} // namespace tidepool
