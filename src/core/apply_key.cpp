/*
 * Turns the key that frame() has just polled into a change of the wave state, before that frame is
 * drawn. A new width rebuilds the beam colours, a new wavelength the wave tables, and Enter resets
 * the parameters and rebuilds both. A refused step changes nothing and beeps.
 */
#include "common/numbers.h"
#include "core/program.h"
#include "sound/tunes.h"

#include <string>

namespace tidepool {

namespace {

using namespace std::string_literals;

/// Every wavelength and width change multiplies or divides by this single.
constexpr float stepFactor = 1.1F;
constexpr float maxWaveLength = 640.0F;
/// "+" is refused while the width is above this, "-" while it is at or below the other.
constexpr std::int16_t widestToWiden = 50;
constexpr std::int16_t narrowestToNarrow = 5;

const std::string keyEnter = "\r"s;
// The s suffix keeps the literal's full length; as a plain C string it would end at the leading
// zero byte.
const std::string keyLeft = "\0K"s;
const std::string keyRight = "\0M"s;
const std::string keyDown = "\0P"s;
const std::string keyUp = "\0H"s;

Real grown(float value) {
    return static_cast<Real>(value) * static_cast<Real>(stepFactor);
}
Real shrunk(float value) {
    return static_cast<Real>(value) / static_cast<Real>(stepFactor);
}

} // namespace

void Program::applyKey() {
    WaveState& s = state_;
    const std::string& key = s.lastKey;
    if (key.empty()) {
        return;
    }
    if (key == "+") {
        if (s.beamWidth > widestToWiden) {
            playTune(beepTone);
            return;
        }
        // A width of 5 gives just over 5.5, stored as 6, so the narrowest can still grow; 50 gives
        // 55.
        s.beamWidth = toInt16(static_cast<Real>(s.beamWidth) * static_cast<Real>(stepFactor));
        computeBeamColours();
        platform_.screen().clear();
    } else if (key == "-") {
        if (s.beamWidth <= narrowestToNarrow) {
            playTune(beepTone);
            return;
        }
        s.beamWidth = toInt16(static_cast<Real>(s.beamWidth) / static_cast<Real>(stepFactor));
        computeBeamColours();
        platform_.screen().clear();
    } else if (key == keyEnter) {
        resetParameters();
        computeWaveTables();
        computeBeamColours();
    } else if (key == keyLeft || key == keyDown) {
        float& length = key == keyLeft ? s.waveLength2 : s.waveLength1;
        if (shrunk(length) < static_cast<Real>(s.beamWidth)) {
            playTune(beepTone);
            return;
        }
        length = toSingle(shrunk(length));
        // This clears the screen too, so no clear follows here.
        computeWaveTables();
    } else if (key == keyRight || key == keyUp) {
        float& length = key == keyRight ? s.waveLength2 : s.waveLength1;
        if (grown(length) > static_cast<Real>(maxWaveLength)) {
            playTune(beepTone);
            return;
        }
        length = toSingle(grown(length));
        computeWaveTables();
    } else {
        // Even a space is stored as the mode; frame() ends the program on it after drawing this
        // frame.
        s.drawMode = key;
        platform_.screen().clear();
    }
}

} // namespace tidepool
