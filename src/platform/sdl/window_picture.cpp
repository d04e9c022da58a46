/*
 * Holds the last shown picture and passes each new one to the scaling that layout() chose,
 * smoothed or nearest pixel, which writes it into the window. layout() prepares only that scaling,
 * so it runs again when the window changes. whole_ links the calls: once set, it stays set through
 * paints without pixels until one with pixels clears it.
 */
#include "platform/sdl/window_picture.h"

#include <algorithm>
#include <cstring>

namespace tidepool::sdl {

void WindowPicture::layout(int width, int height, int bytes_per_pixel, const WindowColours& colours,
                           ScaleMode mode, bool byte_channels) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    bytes_per_pixel = std::clamp(bytes_per_pixel, 1, 4);
    place_ = placePicture(std::max(width, 1), std::max(height, 1), mode);
    // The placement above counts a zero side as 1, but such a window is not smoothed, so
    // smoothing_ is laid out only with sides above 0.
    smoothed_ =
        place_.smoothed() && byte_channels && bytes_per_pixel >= 3 && width > 0 && height > 0;
    whole_ = true;
    if (smoothed_) {
        smoothing_.layout(place_, width, height, bytes_per_pixel, colours);
        return;
    }
    smoothing_.release();
    nearest_.layout(place_, width, height, bytes_per_pixel, colours);
}

void WindowPicture::keep(const Screen& screen, const ChangedRows& changes) {
    for (int y = 0; y < Screen::height_px && changes.any; ++y) {
        if (changes.rowChanged(y)) {
            const std::size_t at =
                static_cast<std::size_t>(y) * Screen::width_px +
                static_cast<std::size_t>(changes.first[static_cast<std::size_t>(y)]);
            // `last` is inclusive: columns 10 to 12 give 3 bytes, one per pixel.
            const int length = changes.last[static_cast<std::size_t>(y)] -
                               changes.first[static_cast<std::size_t>(y)] + 1;
            std::memcpy(&shown_[at], &screen.pixels()[at], static_cast<std::size_t>(length));
        }
    }
}

bool WindowPicture::paint(const Screen& screen, const ChangedRows& changes, Pixels pixels) {
    bands_.clear();
    if (smoothed_) {
        const bool painted_whole =
            smoothing_.paint(screen, changes, shown_, pixels, whole_, bands_);
        // The window's pixels, when it has some again, lag behind.
        whole_ = pixels.first_row == nullptr;
        return painted_whole;
    }
    if (pixels.first_row == nullptr || whole_) {
        // This comes first because paintWhole() gets only shown_, not the screen.
        keep(screen, changes);
        if (pixels.first_row == nullptr) {
            whole_ = true; // the window's pixels, when it has some again, lag behind
            return false;
        }
        nearest_.paintWhole(shown_, pixels);
        whole_ = false;
        return true;
    }
    if (!changes.any) {
        return false;
    }
    // keep() has not run on this path, so shown_ still holds the previous picture to compare with.
    nearest_.paintChanges(screen, changes, shown_, pixels, bands_);
    return false;
}

} // namespace tidepool::sdl
