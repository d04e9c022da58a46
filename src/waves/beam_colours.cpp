#include "waves/beam_colours.h"

#include "common/numbers.h"

#include <cmath>

namespace tidepool {

std::int16_t beamColourOf(ColourRule rule, int column, int beam_width) {
    const Real quotient = static_cast<Real>(column) / static_cast<Real>(beam_width);
    if (rule == ColourRule::roundedBand) {
        // Bands centred on the multiples of the width, ties to the even band.
        const std::int16_t band = toInt16(quotient);
        return static_cast<std::int16_t>(firstBandColour + band % bandColours);
    }
    // The unrounded remainder of the quotient by 6, then rounded once with 9 added.
    const Real bands = bandColours;
    const Real remainder = quotient - bands * std::trunc(quotient / bands);
    return toInt16(remainder + static_cast<Real>(firstBandColour));
}

} // namespace tidepool
