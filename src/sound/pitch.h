#pragma once

#include "platform/platform.h"

#include <cstdint>

namespace tidepool {

/// The frequency of a semitone (C = 1 ... B = 12) in octave 0..6 on the equal-tempered
/// scale: the octave-6 value in whole hertz, halved per octave down, halves rounded up.
int equalTemperedHz(int octave, int semitone);

/// The timer divisor that sounds an equal-tempered note: 1 193 180 / frequency.
std::uint16_t equalTemperedDivisor(int octave, int semitone);

/// The timer divisor of a note on the just-intonation scale: the octave-0 divisor shifted
/// right by the octave.
std::uint16_t justDivisor(int octave, int semitone);

/// The frequency that a timer divisor sounds, with the speaker's 1 193 182 Hz clock.
constexpr double divisorHz(std::uint16_t divisor) {
    return static_cast<double>(timebase::timer_hz) / divisor;
}

} // namespace tidepool
