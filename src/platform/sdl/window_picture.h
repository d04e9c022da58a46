#pragma once

// The picture in the window: the last complete screen shown, in palette indexes, and its
// copy in the window's own pixels, placed by the placement rule (platform/placement.h) and
// letterboxed in black. In `crisp` mode, and wherever the rule's size is a whole factor, it
// is scaled by nearest pixel; otherwise it is smoothed: each window pixel the average of the
// screen pixels it covers, weighed by how much of it each covers (the whole factor by nearest
// pixel and then smoothed gives the same), so that an edge softens by at most one window
// pixel and a one-pixel line never breaks. Smoothing mixes the bytes of pixel values, so it
// needs a format whose channels are whole bytes; in another the picture is scaled by nearest
// pixel into the same place.
//
// Each shown picture converts only the pixels that differ from the last one, found a
// machine word at a time over the rows that changed, each through the 16 colours of the
// window's pixel format; a screen pixel scaled up is written once, in its first window
// row, and copied down. Smoothed, each run of changed pixels in a screen row is mixed
// across, with the rows around it, and the window pixels it reaches are mixed down from
// that. What it sends is a few bands: neighbouring rows' changes go up as one rectangle
// while the pixels that adds cost the display less than another request. It knows nothing
// of SDL's windows: it writes into memory laid out as SDL lays out a surface (1 to 4 bytes
// a pixel, rows `pitch` bytes apart), so that it can be checked without a display.

#include "platform/pc/screen.h"
#include "platform/placement.h"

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
    /// palette index i is the pixel value `colours[i]`, the picture placed as `mode` places
    /// it; `byte_channels` when each colour channel of a pixel value is one whole byte. The
    /// next paint converts the whole picture and fills the borders.
    void layout(int width, int height, int bytes_per_pixel,
                const std::array<std::uint32_t, 16>& colours, ScaleMode mode, bool byte_channels);

    /// Where the picture is in the window, and whether it is smoothed.
    const Placement& placement() const { return place_; }
    bool smoothed() const { return smoothed_; }
    /// The next paint converts the whole window (something else drew over part of it).
    void invalidate() { whole_ = true; }

    /// Takes the rows of `screen` that `changes` names as the new picture and converts what
    /// differs into `pixels`. Without pixels (no window) the picture is only kept, and the
    /// next pixels get all of it. Returns true when it converted the whole window (after a
    /// layout, a time without pixels, or, smoothed, changes that would cost more to mix one
    /// by one than the whole picture); otherwise `bands()` holds the parts of the window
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

    /// Which screen pixels one window pixel of the picture mixes, along one axis: `count`
    /// from `first`, each with its share of 65536 from `weights[weights_at]` on.
    struct Taps {
        int first = 0;
        int count = 0;
        int weights_at = 0;
    };
    struct Axis {
        std::vector<Taps> taps;
        std::vector<std::uint32_t> weights;
        /// The first and last window pixel of the picture that each screen pixel reaches.
        std::vector<int> reach_first;
        std::vector<int> reach_last;
        void build(int screen_px, int window_px);
    };
    void layoutSmoothed();
    bool paintSmoothed(const Screen& screen, const ChangedRows& changes, Pixels px);
    /// Mixes screen row y's changed columns first..last, and writes the window pixels they
    /// reach, widening row_from..row_to to the picture columns written.
    void paintSmoothedRun(int y, int first, int last, Pixels px, int& row_from, int& row_to);
    /// What paintSmoothedRun(y, first, last) costs, in pixel values mixed.
    std::int64_t runCost(int y, int first, int last) const;
    /// Mixes columns from..to of the picture from screen row y into its row of `mixed_`.
    void mixAcross(int y, int from, int to);
    /// Mixes and writes columns from..to of picture row `row` into the window.
    template <int Bpp> void writeSmoothedRow(int row, int from, int to, Pixels px);
    void writeSmoothedRow(int row, int from, int to, Pixels px);
    void fillBorders(Pixels px);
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
    Placement place_;
    bool smoothed_ = false;
    Axis across_;
    Axis down_;
    /// The screen rows from `mixed_first_` on mixed across the picture's width, in pixel
    /// values: those that the window rows being written mix; `mixed_rows_` of them across the
    /// whole width.
    std::vector<std::uint32_t> mixed_;
    /// What painting the whole smoothed picture costs, in pixel values mixed.
    std::int64_t whole_cost_ = 0;
    int mixed_first_ = 0;
    int mixed_rows_ = 0;
    /// One window row being mixed.
    std::vector<std::uint32_t> line_;
    /// Changed pixels of a row this close together are mixed as one run.
    static constexpr int run_gap_px = 4;
    int bytes_per_pixel_ = 4;
    /// The next paint converts the whole window.
    bool whole_ = true;
    std::vector<SDL_Rect> bands_;
};

} // namespace tidepool::sdl
