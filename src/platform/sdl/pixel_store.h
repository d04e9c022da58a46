#pragma once

// How a pixel value goes into memory laid out as SDL lays out a surface, 1 to 4 bytes a
// pixel: for everything that draws into the window's pixels.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tidepool::sdl {

/// Stores a pixel value as SDL lays it out in a surface of `Bpp` bytes a pixel.
template <int Bpp> void store(std::uint8_t* at, std::uint32_t value) {
    if constexpr (Bpp == 4) {
        std::memcpy(at, &value, 4);
    } else if constexpr (Bpp == 2) {
        const auto half = static_cast<std::uint16_t>(value);
        std::memcpy(at, &half, 2);
    } else if constexpr (Bpp == 1) {
        *at = static_cast<std::uint8_t>(value);
    } else if constexpr (std::endian::native == std::endian::little) {
        at[0] = static_cast<std::uint8_t>(value);
        at[1] = static_cast<std::uint8_t>(value >> 8);
        at[2] = static_cast<std::uint8_t>(value >> 16);
    } else {
        at[0] = static_cast<std::uint8_t>(value >> 16);
        at[1] = static_cast<std::uint8_t>(value >> 8);
        at[2] = static_cast<std::uint8_t>(value);
    }
}

/// Stores `value` into columns from..to-1 of a line of `Bpp` bytes a pixel.
template <int Bpp> void fill(std::uint8_t* line, int from, int to, std::uint32_t value) {
    for (int column = from; column < to; ++column) {
        store<Bpp>(line + static_cast<std::ptrdiff_t>(column) * Bpp, value);
    }
}

/// Stores a pixel value, for a size known only at run time.
inline void storeAny(std::uint8_t* at, int bytes_per_pixel, std::uint32_t value) {
    switch (bytes_per_pixel) {
    case 1:
        store<1>(at, value);
        break;
    case 2:
        store<2>(at, value);
        break;
    case 3:
        store<3>(at, value);
        break;
    default:
        store<4>(at, value);
        break;
    }
}

} // namespace tidepool::sdl
