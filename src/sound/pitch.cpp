#include "sound/pitch.h"

#include <array>

namespace tidepool {

namespace {

// Octave 6, A = 7040 Hz, rounded to whole hertz.
constexpr std::array<int, 12> octave6_hz{4186, 4435, 4699, 4978, 5274, 5588,
                                         5920, 6272, 6645, 7040, 7459, 7902};

/// The clock rate the tone player divides by to get a note's divisor. It is 2 Hz below the
/// timer's real rate (timebase::timer_hz) on purpose: the player has always computed its
/// divisors with this figure, so a note sounds a hair sharp of its nominal pitch (A at
/// 880 Hz sounds at 880.6 Hz), and both programs' notes keep exactly those divisors.
constexpr int divisor_clock_hz = 1'193'180;

// Octave 0 timer divisors of the just-intonation scale, C to B.
constexpr std::array<std::uint16_t, 12> octave0_divisors{18078, 17016, 16070, 15225, 14463, 13559,
                                                         12761, 12052, 11418, 10847, 10220, 9642};

} // namespace

int equalTemperedHz(int octave, int semitone) {
    const int base = octave6_hz[static_cast<std::size_t>(semitone - 1)];
    const int divide = 1 << (6 - octave);
    return (2 * base + divide) / (2 * divide);
}

std::uint16_t equalTemperedDivisor(int octave, int semitone) {
    return static_cast<std::uint16_t>(divisor_clock_hz / equalTemperedHz(octave, semitone));
}

std::uint16_t justDivisor(int octave, int semitone) {
    return static_cast<std::uint16_t>(octave0_divisors[static_cast<std::size_t>(semitone - 1)] >>
                                      octave);
}

} // namespace tidepool
