#pragma once

// Where two rows of pixels differ, a byte a pixel (the screen's palette indexes), found a
// machine word at a time: most of a changed row is as it was. The one comparison of a
// picture with the one shown before it, for every place that sends or stores only what
// changed (the window's picture, the GIF recording and its frames).

#include <bit>
#include <cstdint>
#include <cstring>

namespace tidepool::row_difference {

[[gnu::always_inline]] inline std::uint64_t load8(const std::uint8_t* at) {
    std::uint64_t value = 0;
    std::memcpy(&value, at, 8);
    return value;
}

/// The bits in which 8 pixels differ, each pixel a byte.
[[gnu::always_inline]] inline std::uint64_t differing8(const std::uint8_t* a,
                                                       const std::uint8_t* b) {
    return load8(a) ^ load8(b);
}

/// Of 8 pixels that differ (`differ` not 0), the first and the last that do, 0 to 7.
[[gnu::always_inline]] inline int firstByte(std::uint64_t differ) {
    return (std::endian::native == std::endian::little ? std::countr_zero(differ)
                                                       : std::countl_zero(differ)) /
           8;
}
[[gnu::always_inline]] inline int lastByte(std::uint64_t differ) {
    return 7 - (std::endian::native == std::endian::little ? std::countl_zero(differ)
                                                           : std::countr_zero(differ)) /
                   8;
}

/// One branch for 32 pixels.
[[gnu::always_inline]] inline bool same32(const std::uint8_t* a, const std::uint8_t* b) {
    return ((load8(a) ^ load8(b)) | (load8(a + 8) ^ load8(b + 8)) |
            (load8(a + 16) ^ load8(b + 16)) | (load8(a + 24) ^ load8(b + 24))) == 0;
}

/// The first column in from..to where rows a and b differ, or to + 1 when none does.
inline int firstDifference(const std::uint8_t* a, const std::uint8_t* b, int from, int to) {
    int x = from;
    for (; x + 8 <= to + 1; x += 8) {
        if (const std::uint64_t differ = differing8(a + x, b + x); differ != 0) {
            return x + firstByte(differ);
        }
    }
    while (x <= to && a[x] == b[x]) {
        ++x;
    }
    return x;
}

/// The last column in from..to where rows a and b differ, or from - 1 when none does.
inline int lastDifference(const std::uint8_t* a, const std::uint8_t* b, int from, int to) {
    int x = to;
    for (; x - 7 >= from; x -= 8) {
        if (const std::uint64_t differ = differing8(a + x - 7, b + x - 7); differ != 0) {
            return x - 7 + lastByte(differ);
        }
    }
    while (x >= from && a[x] == b[x]) {
        --x;
    }
    return x;
}

/// Copies the pixels of `now` that differ from `old` in columns first..last into `old`, and
/// hands each stretch of them to `changed(from, to)`, left to right: within 8 pixels a
/// stretch runs from the first to the last that differs, and may hold some that do not.
template <typename Changed>
inline void takeDifferences(const std::uint8_t* now, std::uint8_t* old,
                                                   int first, int last, Changed&& changed) {
    for (int x = first; x <= last;) {
        if (last - x >= 31 && same32(now + x, old + x)) {
            x += 32;
        } else if (last - x >= 7) {
            if (const std::uint64_t differ = differing8(now + x, old + x); differ != 0) {
                std::memcpy(old + x, now + x, 8);
                changed(x + firstByte(differ), x + lastByte(differ));
            }
            x += 8;
        } else {
            if (now[x] != old[x]) {
                old[x] = now[x];
                changed(x, x);
            }
            ++x;
        }
    }
}

} // namespace tidepool::row_difference
