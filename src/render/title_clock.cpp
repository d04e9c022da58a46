#include "render/title_clock.h"

#include "platform/platform.h"

namespace tidepool {

namespace {

constexpr Real blinkPhaseSeconds = 0.5L;
constexpr Real secondsPerDay = 86'400.0L;
/// The seconds per time-of-day count of the second program's clock.
constexpr Real secondsPerClockCount = 0.0549254932L;

} // namespace

Real clockReading(ClockSource source, std::int64_t steps) {
    if (source == ClockSource::clockCount) {
        return static_cast<Real>(steps) * secondsPerClockCount;
    }
    const timebase::TimeOfDay t = timebase::timeOfDayFromSteps(steps);
    const Real seconds = static_cast<Real>(t.hours) * 3600.0L +
                         static_cast<Real>(t.minutes) * 60.0L + static_cast<Real>(t.seconds) +
                         static_cast<Real>(t.hundredths) / 100.0L;
    return static_cast<Real>(toSingle(seconds));
}

Real clockDayLength(ClockSource source) {
    if (source == ClockSource::clockCount) {
        return static_cast<Real>(timebase::clock_steps_per_day) * secondsPerClockCount;
    }
    return secondsPerDay;
}

bool blinkPhaseOver(ClockSource source, Real reading, float start) {
    Real elapsed = reading - static_cast<Real>(start);
    // The clock fell back to 0 at midnight. (A difference only a little below 0 comes from
    // storing the start as a single, which may round it up.)
    if (elapsed < -secondsPerDay / 2) {
        elapsed += clockDayLength(source);
    }
    return elapsed >= blinkPhaseSeconds;
}

} // namespace tidepool
