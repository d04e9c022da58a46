#pragma once

#include "core/rules.h"

#include <cstdint>

namespace tidepool {

/// The colour of a column's band for a beam width, by either rule.
std::int16_t beamColourOf(ColourRule rule, int column, int beam_width);

} // namespace tidepool
