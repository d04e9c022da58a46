/*
 * Connects the program to the platform's readout with two callbacks: one copies the values out of
 * the wave state, the other formats them after the program's name.
 */
#include "app/readout.h"

#include "core/drawing.h"

#include <cstdio>

namespace tidepool {

namespace {

std::string_view drawingName(Drawing drawing) {
    switch (drawing) {
    case Drawing::dots:
        return "dots";
    case Drawing::lines:
        return "lines";
    case Drawing::chainedBeams:
        return "chained beams";
    case Drawing::zeroBasedBeams:
        return "zero-based beams";
    }
    return "dots";
}

} // namespace

std::string readoutText(std::string_view program, const ReadoutValues& values) {
    std::string text(program);
    // Without waves the other values are not read, so they need not be set.
    if (!values.waves) {
        return text;
    }
    char figures[96];
    std::snprintf(figures, sizeof figures, " \u2014 wave 1: %.1f  wave 2: %.1f  beam %d  ",
                  static_cast<double>(values.wave_length_1),
                  static_cast<double>(values.wave_length_2), values.beam_width);
    text += figures;
    text += values.drawing;
    text += values.fps > 0 ? "  " + std::to_string(values.fps) + " fps" : "  unpaced";
    return text;
}

ReadoutValues readoutValues(const WaveState& state) {
    ReadoutValues values;
    values.waves = true;
    values.wave_length_1 = state.waveLength1;
    values.wave_length_2 = state.waveLength2;
    values.beam_width = state.beamWidth;
    values.drawing = drawingName(drawingOf(state.drawMode));
    return values;
}

// The first callback keeps a reference to the program and reads its state at each call, so it must
// not be called once the program is gone; programMain sets an empty readout after the run for that
// reason.
void followReadout(PlatformBase& platform, const Program& program) {
    const std::string_view name = program.rules().name;
    platform.setReadout(
        {[&program] { return readoutValues(program.state()); },
         [name](const ReadoutValues& values) { return readoutText(name, values); }});
}

} // namespace tidepool
