// The tables the program computes from its state: the two waves' samples and the beams'
// colours, each by the rule of its own folder.
#include "core/program.h"
#include "waves/beam_colours.h"
#include "waves/wave_tables.h"

namespace tidepool {

void Program::computeWaveTables() {
    WaveState& s = state_;
    platform_.screen().clear();
    for (int column = 0; column < table_size; ++column) {
        const auto c = static_cast<std::size_t>(column);
        s.wave2[c] = waveSample(column, s.waveLength2, s.pi);
        s.wave1[c] = waveSample(column, s.waveLength1, s.pi);
    }
    s.prevWave2 = s.wave2;
    s.prevWave1 = s.wave1;
    // The record's index and samples as the counted loop leaves them.
    s.column = table_size;
    s.sample2 = s.wave2[table_size - 1];
    s.sample1 = s.wave1[table_size - 1];
}

void Program::computeBeamColours() {
    WaveState& s = state_;
    for (int c = 0; c < table_size; ++c) {
        s.beamColour[static_cast<std::size_t>(c)] =
            beamColourOf(rules_.colour_rule, c, s.beamWidth);
    }
    s.column = table_size;
}

} // namespace tidepool
