#pragma once

#include "core/rules.h"

#include <cstdint>

namespace tidepool {

/// The colour the waves are erased in: the background's.
constexpr std::int16_t eraseColour = 0;
/// The bands' colours run from here: six by the rounded rule, and by the remainder rule a
/// seventh where its rounding reaches the sixth band after the first.
constexpr std::int16_t firstBandColour = 9;
constexpr std::int16_t bandColours = 6;

/// The colour of a column's band for a beam width, by either rule.
std::int16_t beamColourOf(ColourRule rule, int column, int beam_width);

} // namespace tidepool
