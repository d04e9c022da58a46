#pragma once

#include <cstdint>

namespace tidepool {

/// The largest offset of a wave from its zero line, in pixels.
inline constexpr float amplitude = 100.0F;

/// The sample of the wave of wavelength L at a column: sin(2 column pi / L) x amplitude,
/// evaluated with a 64-bit significand and rounded half to even.
std::int16_t waveSample(int column, float wave_length, float pi);

/// The column whose sample, before a frame's shift, is fed into column 0: L - 1 rounded
/// half to even, so one period minus one column.
std::int16_t feedIndex(float wave_length);

} // namespace tidepool
