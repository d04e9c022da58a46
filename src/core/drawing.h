#pragma once

#include <string_view>

namespace tidepool {

/// The four ways of drawing the waves.
enum class Drawing { dots, lines, chainedBeams, zeroBasedBeams };

/// The drawing a draw mode selects: "1", "2" and "3" choose theirs, any other key the dots.
inline Drawing drawingOf(std::string_view drawMode) {
    if (drawMode == "1") {
        return Drawing::lines;
    }
    if (drawMode == "2") {
        return Drawing::chainedBeams;
    }
    if (drawMode == "3") {
        return Drawing::zeroBasedBeams;
    }
    return Drawing::dots;
}

} // namespace tidepool
