#pragma once

#include <cmath>
#include <cstdint>

namespace tidepool {

// Reals are stored as float but every expression is evaluated with a 64-bit significand
// (long double on x86-64) and rounded only when stored.
using Real = long double;

/// Stores a real into a 16-bit integer: nearest, an exact half to the even neighbour.
/// Nothing changes the rounding mode, so lrint rounds that way. Unlike nearbyint it does
/// not save and restore the floating-point environment on every call, and it converts in
/// the same step, where a cast would switch the x87 unit to truncation and back.
inline std::int16_t toInt16(Real value) {
    return static_cast<std::int16_t>(std::lrint(value));
}

/// Stores a real into a single.
inline float toSingle(Real value) {
    return static_cast<float>(value);
}

} // namespace tidepool
