#pragma once

// The window's icon, the same picture as the installed icons: made at build time by
// dist/make_icons from the program's own zero-based beams (library tidepool_icon).

#include <array>
#include <cstddef>
#include <cstdint>

namespace tidepool::sdl {

/// The icon is a square of this many pixels on a side.
inline constexpr int window_icon_px = 64;

/// Its pixels row by row from the top, four bytes each: red, green, blue, alpha.
extern const std::array<std::uint8_t, std::size_t{window_icon_px} * window_icon_px * 4>
    window_icon_rgba;

} // namespace tidepool::sdl
