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
// machine word at a time over the rows that changed (platform/pc/row_difference.h), by one
// of its two scalings, nearest_pixel_scaling.h and smoothed_scaling.h. What it sends is a
// few bands (window_bands.h). It knows nothing of SDL's windows: it writes into memory laid
// out as SDL lays out a surface (1 to 4 bytes a pixel, rows `pitch` bytes apart), so that
// it can be checked without a display.

#include "platform/placement.h"
#include "platform/sdl/nearest_pixel_scaling.h"
#include "platform/sdl/picture_scaling.h"
#include "platform/sdl/smoothed_scaling.h"
#include "platform/sdl/window_bands.h"

#include <SDL_rect.h>

#include <array>
#include <cstdint>
#include <vector>

namespace tidepool::sdl {

class WindowPicture {
public:
    /// The window's pixels, valid for one call.
    using Pixels = WindowPixels;

    /// A window of `width` x `height` pixels of `bytes_per_pixel` bytes (1 to 4), in which
    /// palette index i is the pixel value `colours[i]`, the picture placed as `mode` places
    /// it; `byte_channels` when each colour channel of a pixel value is one whole byte. The
    /// next paint converts the whole picture and fills the borders.
    void layout(int width, int height, int bytes_per_pixel, const WindowColours& colours,
                ScaleMode mode, bool byte_channels);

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
    const std::vector<SDL_Rect>& bands() const { return bands_.rects(); }

    /// What one more rectangle costs the display, in pixels (window_bands.h).
    static constexpr int request_cost_px = WindowBands::request_cost_px;

private:
    /// Takes the changed rows of `screen` into `shown_` as they are.
    void keep(const Screen& screen, const ChangedRows& changes);

    /// The last complete picture shown, in palette indexes.
    ShownPicture shown_{};
    Placement place_;
    bool smoothed_ = false;
    NearestPixelScaling nearest_;
    SmoothedScaling smoothing_;
    /// The next paint converts the whole window.
    bool whole_ = true;
    WindowBands bands_;
};

} // namespace tidepool::sdl
