#pragma once

// The clock of the title prompt's blinking, by either program's rule.

#include "common/numbers.h"
#include "core/rules.h"

#include <cstdint>

namespace tidepool {

/// Seconds since midnight that the program reads at a time-of-day count.
Real clockReading(ClockSource source, std::int64_t steps);
/// What the clock reads at the end of a day, just before it falls back to 0.
Real clockDayLength(ClockSource source);
/// Whether a blink phase (half a second) that began at the reading `start` (stored as a
/// single) is over at the reading `reading`; a reading past midnight counts on from the
/// day before.
bool blinkPhaseOver(ClockSource source, Real reading, float start);

} // namespace tidepool
