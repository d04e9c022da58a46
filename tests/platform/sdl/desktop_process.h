#pragma once

#include "platform/placement.h"
#include "support/process.h"

#include <functional>

#include <string>
#include <vector>

namespace tidepool::testing {

/// Runs a shell command, returning its standard output.
std::string shell(const std::string& command);

/// A picture read back from a PPM file (what ImageMagick's import writes).
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    unsigned rgbAt(int x, int y) const {
        const auto i = static_cast<std::size_t>((y * width + x) * 3);
        return (unsigned{rgb[i]} << 16) | (unsigned{rgb[i + 1]} << 8) | rgb[i + 2];
    }
};
RgbImage readPpm(const std::string& path);

/// What a window of `width` x `height` pixels shows of a 640 x 480 picture whose pixel
/// (x, y) is `rgb(x, y)` (0xRRGGBB), at `place`, black around it. By nearest pixel each
/// window pixel is the picture's pixel its top left corner falls in; `smooth`, it is the
/// average of the picture's pixels it covers, weighed by the part of it each covers.
RgbImage expectedWindow(const std::function<unsigned(int, int)>& rgb, int width, int height,
                        const Placement& place, bool smooth);

} // namespace tidepool::testing
