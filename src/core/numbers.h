#pragma once

#include <cmath>
#include <cstdint>

namespace tidepool {

// Reals are stored as float but every expression is evaluated with a 64-bit significand
// (long double on x86-64) and rounded only when stored.
using Real = long double;

/// Stores a real into a 16-bit integer: nearest, an exact half to the even neighbour.
/// Nothing changes the rounding mode, so rint rounds that way; unlike nearbyint it does not
/// save and restore the floating-point environment on every call.
inline std::int16_t toInt16(Real value) {
    return static_cast<std::int16_t>(std::rint(value));
}

/// Stores a real into a single.
inline float toSingle(Real value) {
    return static_cast<float>(value);
}

} // namespace tidepool
