#pragma once

// What the window picture's two scalings (nearest_pixel_scaling.h, smoothed_scaling.h)
// share: the window's pixels, the picture last shown, the window's colours, and reading the
// rows a paint comes to ahead of it.

#include "platform/pc/screen.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tidepool::sdl {

/// The window's pixels, valid for one call: rows `pitch` bytes apart, as SDL lays out a
/// surface.
struct WindowPixels {
    std::uint8_t* first_row = nullptr;
    int pitch = 0;
};

/// The last complete picture shown, in palette indexes.
using ShownPicture = std::array<std::uint8_t, Screen::width_px * Screen::height_px>;
/// Palette index i as the window's pixel value.
using WindowColours = std::array<std::uint32_t, 16>;

/// How many rows ahead of the one being painted the cache is asked for.
inline constexpr int prefetch_rows = 6;

/// Asks the cache for the changed part of row y of both pictures. Between two frames the
/// caches have gone to other work; memory read a row at a time would wait for each row's
/// first lines.
inline void prefetchRow(const Screen& screen, const ChangedRows& changes, const ShownPicture& shown,
                        int y) {
    constexpr int cache_line_bytes = 64;
    const std::size_t row_at = static_cast<std::size_t>(y) * Screen::width_px;
    const int first = changes.first[static_cast<std::size_t>(y)];
    const int last = changes.last[static_cast<std::size_t>(y)];
    for (int x = first & ~(cache_line_bytes - 1); x <= last; x += cache_line_bytes) {
        __builtin_prefetch(&screen.pixels()[row_at + static_cast<std::size_t>(x)]);
        __builtin_prefetch(&shown[row_at + static_cast<std::size_t>(x)]);
    }
}

/// Asks for row y + prefetch_rows when that row changed.
inline void prefetchAhead(const Screen& screen, const ChangedRows& changes,
                          const ShownPicture& shown, int y) {
    if (const int ahead = y + prefetch_rows;
        ahead < Screen::height_px && changes.rowChanged(ahead)) {
        prefetchRow(screen, changes, shown, ahead);
    }
}

} // namespace tidepool::sdl
