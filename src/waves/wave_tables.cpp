#include "waves/wave_tables.h"

#include "common/numbers.h"

#include <cmath>

namespace tidepool {

namespace {

/// Over the angles of the tables (under 2 x 640 x pi / 5, about 805) the double sine times
/// the amplitude lies within 1e-11 of the 64-bit one; only a product this close to a half
/// could round the other way.
constexpr double too_near_a_half = 1e-9;

} // namespace

std::int16_t waveSample(int column, float wave_length, float pi) {
    const Real angle =
        static_cast<Real>(2 * column) * static_cast<Real>(pi) / static_cast<Real>(wave_length);
    // The double sine costs a fraction of the 64-bit one and rounds to the same sample
    // unless it lies next to a half; then the 64-bit sine decides.
    const double scaled = std::sin(static_cast<double>(angle)) * static_cast<double>(amplitude);
    const double nearest = std::rint(scaled);
    if (std::abs(std::abs(scaled - nearest) - 0.5) > too_near_a_half) {
        return static_cast<std::int16_t>(nearest);
    }
    return toInt16(std::sin(angle) * static_cast<Real>(amplitude));
}

std::int16_t feedIndex(float wave_length) {
    return toInt16(static_cast<Real>(wave_length) - 1.0L);
}

} // namespace tidepool
