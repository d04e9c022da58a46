/*
 * Finds the neighbouring rung by binary search, which works only while the ladder stays in
 * ascending order.
 */
#include "platform/pace_ladder.h"

#include <algorithm>

namespace tidepool {

int slowerPace(int fps) {
    if (fps <= 0) {
        return fps;
    }
    const auto* below = std::lower_bound(pace_ladder_fps.begin(), pace_ladder_fps.end(), fps);
    // A pace of 50 finds 60 and steps back to 45; so does 60 itself.
    return below == pace_ladder_fps.begin() ? pace_ladder_fps.front() : *(below - 1);
}

int fasterPace(int fps) {
    if (fps <= 0) {
        return fps;
    }
    const auto* above = std::upper_bound(pace_ladder_fps.begin(), pace_ladder_fps.end(), fps);
    return above == pace_ladder_fps.end() ? std::max(fps, pace_ladder_fps.back()) : *above;
}

} // namespace tidepool
