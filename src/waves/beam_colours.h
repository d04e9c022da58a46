#pragma once

#include <cstdint>

namespace tidepool {

/// How the beam colour table is filled from the beam width.
enum class ColourRule {
    /// The band index is column / width rounded, half to even; colours 9..14.
    roundedBand,
    /// The colour is 9 + (column / width mod 6) rounded, half to even; colours 9..15.
    remainder,
};

/// The colour the waves are erased in: the background's.
constexpr std::int16_t eraseColour = 0;
/// The bands' colours run from here: six by the rounded rule, and by the remainder rule a
/// seventh where its rounding reaches the sixth band after the first.
constexpr std::int16_t firstBandColour = 9;
constexpr std::int16_t bandColours = 6;

/// The colour of a column's band for a beam width, by either rule.
std::int16_t beamColourOf(ColourRule rule, int column, int beam_width);

} // namespace tidepool
