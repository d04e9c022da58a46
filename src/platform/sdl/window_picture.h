#pragma once

// The picture in the window: the last complete screen shown, in palette indexes, and its
// copy in the window's own pixels, scaled by nearest pixel into the part of the window the
// layout gives it and letterboxed in black.
//
// Each shown picture converts only the pixels that differ from the last one, found a
// machine word at a time over the rows that changed, each through the 16 colours of the
// window's pixel format; a screen pixel scaled up is written once, in its first window
// row, and copied down. What it sends is a few bands: neighbouring rows' changes go up as one
// rectangle while the pixels that adds cost the display less than another request.
// It knows nothing of SDL's windows: it writes into memory laid out as SDL lays out a
// surface (1 to 4 bytes a pixel, rows `pitch` bytes apart), so that it can be checked
// without a display.

#include "platform/pc/screen.h"

#include <SDL_rect.h>

#include <array>
#include <cstdint>
#include <vector>

namespace tidepool::sdl {

class WindowPicture {
public:
    /// The window's pixels, valid for one call.
    struct Pixels {
        std::uint8_t* first_row = nullptr;
        int pitch = 0;
    };

    /// A window of `width` x `height` pixels of `bytes_per_pixel` bytes (1 to 4), in which
    /// palette index i is the pixel value `colours[i]`. The next paint converts the whole
    /// picture and fills the borders.
    void layout(int width, int height, int bytes_per_pixel,
                const std::array<std::uint32_t, 16>& colours);

    /// Takes the rows of `screen` that `changes` names as the new picture and converts what
    /// differs into `pixels`. Without pixels (no window) the picture is only kept, and the
    /// next pixels get all of it. Returns true when it converted the whole window (after a
    /// layout, or a time without pixels); otherwise `bands()` holds the parts of the window
    /// that changed.
    bool paint(const Screen& screen, const ChangedRows& changes, Pixels pixels);

    /// The rectangles of the window that the last paint changed, top to bottom.
    const std::vector<SDL_Rect>& bands() const { return bands_; }

    /// What one more rectangle costs the display, in pixels: on Xvfb a request costs the
    /// server about as much as copying this many more. Two changed parts go up as one
    /// rectangle when the pixels between them cost less.
    static constexpr int request_cost_px = 2048;

private:
    template <int Bpp> void paintRows(const Screen& screen, const ChangedRows& changes, Pixels px);
    template <int Bpp> void paintWhole(Pixels px);
    /// Converts columns first..last of the screen row `row` into the window row `line`.
    template <int Bpp>
    void convert(const std::uint8_t* row, int first, int last, std::uint8_t* line) const;
    /// Copies window columns left..right-1 of the first window row of screen row y to the
    /// other window rows that show it.
    void copyDown(int y, int left, int right, int bytes_per_pixel, Pixels px) const;
    void addBand(const SDL_Rect& rect);
    /// Asks the cache for the changed part of row y of both pictures. Between two frames
    /// the caches have gone to other work; memory read a row at a time would wait for each
    /// row's first lines.
    void prefetchRow(const Screen& screen, const ChangedRows& changes, int y) const;
    /// How many rows ahead of the one being done.
    static constexpr int prefetch_rows = 6;
    static constexpr int cache_line_bytes = 64;

    /// The last complete picture shown, in palette indexes.
    std::array<std::uint8_t, Screen::width_px * Screen::height_px> shown_{};
    std::array<std::uint32_t, 16> colours_{};
    /// Where each screen column and row begins in the window, and where the last ends.
    std::array<int, Screen::width_px + 1> edge_x_{};
    std::array<int, Screen::height_px + 1> edge_y_{};
    int width_ = 0;
    int height_ = 0;
    int bytes_per_pixel_ = 4;
    /// The next paint converts the whole window.
    bool whole_ = true;
    std::vector<SDL_Rect> bands_;
};

} // namespace tidepool::sdl
