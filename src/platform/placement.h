#pragma once

// Where the program's 640 x 480 picture goes in an area of device pixels, and how large it
// is: the one rule that every back-end that scales the picture follows.
//
//  - `sharp` (the default): as large as fits at 4 : 3, centred. It is made in two stages:
//    the picture scaled by the largest whole `factor` that fits, by nearest pixel, and that
//    smoothed to the final size (each device pixel the average of the stage's pixels it
//    covers; bilinear comes close). Every program pixel stays visible, an edge softens by
//    at most one device pixel, and a one-pixel line never breaks.
//  - `crisp`: the largest whole factor that fits, by nearest pixel alone, centred
//    (letterboxed); every program pixel covers the same number of device pixels.
//  - An area smaller than 640 x 480 in either mode: the picture as large as fits at 4 : 3,
//    shrunk with smoothing (area-averaged), so that a one-pixel line fades but never breaks;
//    `shrinks` says so and the nearest-pixel stage is the picture itself (factor 1).
//
// Sizes are whole device pixels. At 4 : 3 the side that does not fill the area is the
// largest whole size that fits (1280 x 800 gives 1066 x 800). An empty area gives an empty
// picture. The rule is plain arithmetic: it allocates nothing and knows no device.

#include "platform/pc/screen.h"

#include <optional>
#include <string_view>

namespace tidepool {

enum class ScaleMode { sharp, crisp };

struct Placement {
    /// The picture's top left corner in the area, and its size, in device pixels.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    /// The whole factor of the nearest-pixel stage: that stage is 640 * factor by
    /// 480 * factor device pixels. At least 1.
    int factor = 1;
    /// The area is smaller than 640 x 480: the picture is shrunk, area-averaged.
    bool shrinks = false;

    /// Whether the nearest-pixel stage is smoothed to a size of its own (false when the
    /// picture is exactly the whole factor).
    bool smoothed() const {
        return width != Screen::width_px * factor || height != Screen::height_px * factor;
    }
    bool operator==(const Placement&) const = default;
};

/// The picture's place in an area of `area_width` x `area_height` device pixels.
Placement placePicture(int area_width, int area_height, ScaleMode mode);

/// The mode's name as a person types it ("sharp", "crisp"), and the mode of a name.
std::string_view scaleModeName(ScaleMode mode);
std::optional<ScaleMode> scaleModeNamed(std::string_view name);

} // namespace tidepool
