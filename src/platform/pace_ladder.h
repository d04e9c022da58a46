#pragma once

// The paces a person steps through with the keys that change it (Ctrl+F11 slower, Ctrl+F12
// faster, in the window and on the page): a fixed ladder of frames a second on which 60,
// where every run starts, is a rung, so that a step down and a step up always come back.

#include <array>

namespace tidepool {

inline constexpr std::array<int, 14> pace_ladder_fps{1,  2,  3,  5,  10,  15,  20,
                                                     30, 45, 60, 90, 120, 240, 480};

/// The next rung below `fps` (the slowest stays); a pace off the ladder goes to the rung
/// below it. 0 (unpaced) stays 0.
int slowerPace(int fps);
/// The next rung above `fps`; a pace at or above the fastest rung stays as it is, one off
/// the ladder goes to the rung above it. 0 (unpaced) stays 0.
int fasterPace(int fps);

} // namespace tidepool
