/*
 * Runs shell commands, reads a picture from a file and works out the picture a window ought to
 * hold, all for tests to compare. readPpm and expectedWindow both build an RgbImage of rows
 * without gaps, three bytes a pixel, so a result of one can be held against a result of the other.
 * A command that cannot be started and a file with an unfit header give an empty result, not an
 * exception.
 */
#include "platform/sdl/desktop_process.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>

namespace tidepool::testing {

std::string shell(const std::string& command) {
    std::string result;
    // popen hands over standard output only, and the exit status is dropped at pclose: a caller
    // that needs errors or the status has the command print them there.
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    std::array<char, 4096> buffer{};
    std::size_t got = 0;
    while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        result.append(buffer.data(), got);
    }
    pclose(pipe);
    return result;
}

RgbImage expectedWindow(const std::function<unsigned(int, int)>& rgb, int width, int height,
                        const Placement& place, bool smooth) {
    RgbImage image;
    image.width = width;
    image.height = height;
    image.rgb.assign(static_cast<std::size_t>(width) * height * 3, 0);
    // Clipped to the window, as a placement may reach past its edges; what lies outside keeps the
    // zeros set above, black.
    for (int y = std::max(place.y, 0); y < std::min(place.y + place.height, height); ++y) {
        for (int x = std::max(place.x, 0); x < std::min(place.x + place.width, width); ++x) {
            double sum[3] = {0, 0, 0};
            if (!smooth) {
                const unsigned c =
                    rgb((x - place.x) * 640 / place.width, (y - place.y) * 480 / place.height);
                sum[0] = c >> 16;
                sum[1] = (c >> 8) & 0xFF;
                sum[2] = c & 0xFF;
            } else {
                const double x0 = (x - place.x) * 640.0 / place.width;
                const double x1 = (x - place.x + 1) * 640.0 / place.width;
                const double y0 = (y - place.y) * 480.0 / place.height;
                const double y1 = (y - place.y + 1) * 480.0 / place.height;
                const double whole = (x1 - x0) * (y1 - y0);
                for (int sy = static_cast<int>(y0); sy < y1; ++sy) {
                    // The shares of one window pixel add up to 1. With 960 pixels for 640, window
                    // pixel 1 spans 0.67 to 1.33, so columns 0 and 1 count half each.
                    const double tall = std::min<double>(sy + 1, y1) - std::max<double>(sy, y0);
                    for (int sx = static_cast<int>(x0); sx < x1; ++sx) {
                        const double part =
                            tall * (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0)) /
                            whole;
                        const unsigned c = rgb(sx, sy);
                        sum[0] += part * (c >> 16);
                        sum[1] += part * ((c >> 8) & 0xFF);
                        sum[2] += part * (c & 0xFF);
                    }
                }
            }
            const auto at = static_cast<std::size_t>((y * width + x) * 3);
            for (int i = 0; i < 3; ++i) {
                image.rgb[at + static_cast<std::size_t>(i)] =
                    static_cast<unsigned char>(sum[i] + 0.5);
            }
        }
    }
    return image;
}

RgbImage readPpm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    RgbImage image;
    in >> magic >> image.width >> image.height >> maximum;
    // One blank ends the header. The next byte is already a pixel and may have a blank's value, so
    // it must not be skipped.
    in.get();
    if (magic != "P6" || maximum != 255 || image.width <= 0 || image.height <= 0) {
        return {};
    }
    image.rgb.resize(static_cast<std::size_t>(image.width * image.height * 3));
    in.read(reinterpret_cast<char*>(image.rgb.data()),
            static_cast<std::streamsize>(image.rgb.size()));
    return image;
}

} // namespace tidepool::testing
