// Tone strings from any bytes, with every element the notation has and the programs' own
// strings never use: the reader keeps its state in range and hands on only playable notes,
// and both programs' players play the string to its end.

#include "core/program.h"
#include "fuzz_check.h"
#include "platform/headless/headless_platform.h"
#include "sound/tone_string.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using tidepool::fuzzing::require;

namespace {

void play(tidepool::Variant variant, std::string_view tune) {
    const tidepool::Rules rules = tidepool::rulesFor(variant);
    tidepool::HeadlessPlatform platform(tidepool::RunOptions{}, rules.break_handling);
    tidepool::Program program(platform, rules);
    try {
        program.playTune(tune);
    } catch (const tidepool::ProgramEnd&) {
        // A tune longer than the headless run's limit ends the run; that is an end too.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view tune(reinterpret_cast<const char*>(data), size);
    tidepool::ToneState state;
    tidepool::readToneString(tune, state, [&](const tidepool::Note& note) {
        require(note.octave >= 0 && note.octave <= 6, "a note's octave within 0..6");
        require(note.semitone >= 1 && note.semitone <= 12, "a note's semitone within 1..12");
        require(note.tone_ticks >= 1 && note.silence_ticks >= 0, "a note sounds for a tick");
    });
    require(state.octave >= 0 && state.octave <= 6, "the octave within 0..6");
    require(state.length >= 1 && state.length <= 64, "the length within 1..64");
    require(state.tempo == 120, "the tempo stays");
    if (size <= 24) {
        play(tidepool::Variant::tidepool, tune);
        play(tidepool::Variant::tidepool2, tune);
    }
    return 0;
}
