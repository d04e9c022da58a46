#pragma once

// The window's picture smoothed: each window pixel the average of the screen pixels it
// covers, weighed by how much of it each covers (the whole factor by nearest pixel and
// then smoothed gives the same), so that an edge softens by at most one window pixel and a
// one-pixel line never breaks. It mixes the bytes of pixel values, so it needs a format of
// 3 or 4 bytes a pixel whose channels are whole bytes.
//
// Each run of changed pixels in a screen row is mixed across, with the rows around it, and
// the window pixels it reaches are mixed down from that. Shrunk far, one changed pixel
// remixes many: once a frame's runs have cost as much as the whole picture, the rest of
// the frame is painted whole.

#include "platform/placement.h"
#include "platform/sdl/picture_scaling.h"
#include "platform/sdl/window_bands.h"

#include <cstdint>
#include <vector>

namespace tidepool::sdl {

class SmoothedScaling {
public:
    /// The picture placed at `place` in a window of `width` x `height` pixels (both above
    /// 0) of `bytes_per_pixel` bytes, 3 or 4.
    void layout(const Placement& place, int width, int height, int bytes_per_pixel,
                const WindowColours& colours);
    /// Lets go of what smoothing holds, while the picture is not smoothed.
    void release();
    /// Takes the pixels of the rows that `changes` names that differ from `shown` into it
    /// and mixes what they reach into the window, adding its parts to `bands`; the whole
    /// window when `whole` is asked or costs less. Without pixels only `shown` is kept.
    /// Returns true when it painted the whole window (`bands` is then empty).
    bool paint(const Screen& screen, const ChangedRows& changes, ShownPicture& shown,
               WindowPixels px, bool whole, WindowBands& bands);

private:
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
    /// Mixes screen row y's changed columns first..last, and writes the window pixels they
    /// reach, widening row_from..row_to to the picture columns written.
    void mixAndWrite(const ShownPicture& shown, int y, int first, int last, WindowPixels px,
                     int& row_from, int& row_to);
    /// What mixAndWrite(y, first, last) costs, in pixel values mixed.
    std::int64_t runCost(int y, int first, int last) const;
    /// Mixes columns from..to of the picture from screen row y into its row of `mixed_`.
    void mixAcross(const ShownPicture& shown, int y, int from, int to);
    /// Mixes and writes columns from..to of picture row `row` into the window.
    template <int Bpp> void writeSmoothedRow(int row, int from, int to, WindowPixels px);
    void writeSmoothedRow(int row, int from, int to, WindowPixels px);
    void fillBorders(WindowPixels px);

    WindowColours colours_{};
    int width_ = 0;
    int height_ = 0;
    int bytes_per_pixel_ = 4;
    Placement place_;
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
};

} // namespace tidepool::sdl
