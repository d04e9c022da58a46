#pragma once

// The window's picture scaled by nearest pixel: screen column x covers the window columns
// from its edge to the next one's, so that scaled down some columns cover none. Each
// converted screen pixel goes through the 16 colours of the window's pixel format, is
// written once, in its first window row, and copied down to the others.

#include "platform/placement.h"
#include "platform/sdl/picture_scaling.h"
#include "platform/sdl/window_bands.h"

#include <array>

namespace tidepool::sdl {

class NearestPixelScaling {
public:
    /// The picture placed at `place` in a window of `width` x `height` pixels of
    /// `bytes_per_pixel` bytes (1 to 4).
    void layout(const Placement& place, int width, int height, int bytes_per_pixel,
                const WindowColours& colours);
    /// The whole window: the picture `shown` and the black around it.
    void paintWhole(const ShownPicture& shown, WindowPixels px) const;
    /// Converts the pixels of the rows that `changes` names that differ from `shown`,
    /// taking them into it, and adds the parts of the window they cover to `bands`.
    void paintChanges(const Screen& screen, const ChangedRows& changes, ShownPicture& shown,
                      WindowPixels px, WindowBands& bands) const;

private:
    template <int Bpp> void paintWholeAs(const ShownPicture& shown, WindowPixels px) const;
    template <int Bpp>
    void paintChangesAs(const Screen& screen, const ChangedRows& changes, ShownPicture& shown,
                        WindowPixels px, WindowBands& bands) const;
    /// Converts columns first..last of the screen row `row` into the window row `line`.
    template <int Bpp>
    void convert(const std::uint8_t* row, int first, int last, std::uint8_t* line) const;
    /// Copies window columns left..right-1 of the first window row of screen row y to the
    /// other window rows that show it.
    void copyDown(int y, int left, int right, int bytes_per_pixel, WindowPixels px) const;

    WindowColours colours_{};
    /// Where each screen column and row begins in the window, and where the last ends.
    std::array<int, Screen::width_px + 1> edge_x_{};
    std::array<int, Screen::height_px + 1> edge_y_{};
    int width_ = 0;
    int height_ = 0;
    int bytes_per_pixel_ = 4;
};

} // namespace tidepool::sdl
