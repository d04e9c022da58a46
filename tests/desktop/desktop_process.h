#pragma once

#include "support/process.h"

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

} // namespace tidepool::testing
