/*
 * Turns the screen's colour indexes into canvas pixels and tracks the rectangle the page still has
 * to draw. A take converts the changed span of each changed row and widens the rectangle to cover
 * it. Rectangles from several takes add up until top goes back to -1, so a page that draws late
 * still gets them all. A take with changes ends by raising version.
 */
#include "platform/web/shown_picture.h"

#include "platform/pc/palette.h"

#include <algorithm>
#include <array>

namespace tidepool::web {

namespace {

/// The 16 colours as the canvas holds them: r, g, b, a in memory, on a little-endian
/// machine 0xAABBGGRR.
constexpr std::array<std::uint32_t, 16> canvasColours() {
    std::array<std::uint32_t, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const Rgb c = defaultPalette[i];
        colours[i] = 0xFF000000U | static_cast<std::uint32_t>(c.b) << 16 |
                     static_cast<std::uint32_t>(c.g) << 8 | c.r;
    }
    return colours;
}

constexpr std::array<std::uint32_t, 16> colours = canvasColours();

} // namespace

void ShownPicture::take(const Screen& screen, const ChangedRows& changes) {
    if (!changes.any) {
        return;
    }
    const auto& indexes = screen.pixels();
    for (int y = 0; y < Screen::height_px; ++y) {
        if (!changes.rowChanged(y)) {
            continue;
        }
        const int first = changes.first[static_cast<std::size_t>(y)];
        const int last = changes.last[static_cast<std::size_t>(y)];
        const auto row = static_cast<std::size_t>(y) * Screen::width_px;
        for (auto i = row + static_cast<std::size_t>(first);
             i <= row + static_cast<std::size_t>(last); ++i) {
            pixels[i] = colours[indexes[i] & 0x0F];
        }
        // A negative top means an empty rectangle, so this span starts it. Row 10 with columns 5
        // to 8, then row 12 with 2 to 3, give top 10, bottom 12, left 2, right 8.
        if (top < 0) {
            top = bottom = y;
            left = first;
            right = last;
        } else {
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            left = std::min(left, first);
            right = std::max(right, last);
        }
    }
    ++version;
}

void ShownPicture::takeAll(const Screen& screen) {
    ChangedRows all;
    for (int y = 0; y < Screen::height_px; ++y) {
        all.add(y, 0, Screen::width_px - 1);
    }
    take(screen, all);
}

} // namespace tidepool::web
