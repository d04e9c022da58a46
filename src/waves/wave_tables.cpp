#include "waves/wave_tables.h"

#include "core/numbers.h"
#include "core/program.h"

#include <cmath>

namespace tidepool {

std::int16_t waveSample(int column, float wave_length, float pi) {
    const Real angle =
        static_cast<Real>(2 * column) * static_cast<Real>(pi) / static_cast<Real>(wave_length);
    return toInt16(std::sin(angle) * static_cast<Real>(amplitude));
}

std::int16_t feedIndex(float wave_length) {
    return toInt16(static_cast<Real>(wave_length) - 1.0L);
}

void Program::computeWaveTables() {
    WaveState& s = state_;
    platform_.screen().clear();
    for (s.column = 0; s.column < table_size; ++s.column) {
        const auto c = static_cast<std::size_t>(s.column);
        s.sample2 = waveSample(s.column, s.waveLength2, s.pi);
        s.sample1 = waveSample(s.column, s.waveLength1, s.pi);
        s.wave2[c] = s.sample2;
        s.prevWave2[c] = s.sample2;
        s.wave1[c] = s.sample1;
        s.prevWave1[c] = s.sample1;
    }
}

} // namespace tidepool
