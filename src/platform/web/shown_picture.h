#pragma once

// What the page shows, in the program's memory: the last complete frame as the canvas's
// own bytes (r, g, b, a for each pixel), and the rectangle that changed since the page last
// drew it, and the version it drew. The page reads it in its requestAnimationFrame callback, puts
// the changed rectangle on the canvas straight from this memory, and resets the rectangle.

#include "platform/pc/screen.h"

#include <cstdint>

namespace tidepool::web {

struct ShownPicture {
    // The page reads these by their offsets: keep them first and in this order.
    std::uint32_t version = 0; ///< counts the pictures shown
    std::uint32_t drawn = 0;   ///< the version the page drew last (the page sets it)
    std::int32_t top = -1;     ///< the changed rectangle, or top = -1 when none
    std::int32_t bottom = -1;
    std::int32_t left = -1;
    std::int32_t right = -1;
    std::uint32_t pixels[Screen::width_px * Screen::height_px] = {};

    /// Takes the rows of the screen that changed.
    void take(const Screen& screen, const ChangedRows& changes);
    /// Takes the whole screen.
    void takeAll(const Screen& screen);
};

} // namespace tidepool::web
