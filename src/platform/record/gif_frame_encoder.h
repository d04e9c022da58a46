#pragma once

// One frame of a GIF recording in the form the file stores: the smallest rectangle that
// holds every pixel the frame changes, and in it the pixels the frame leaves as they were
// written as they are or as a transparent index that no changed pixel uses. Where the
// transparent index goes is chosen to break few runs of equal pixels, which LZW packs
// best; each frame keeps whichever of a few such writings (and the pixels as they are)
// packs smallest. The file's palette may list the screen's colours in an order of its own
// (`GifPaletteOrder`): the colours that change most first, so that frames in them need
// the narrowest codes.

#include "platform/pc/screen.h"
#include "platform/record/gif_lzw.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace tidepool {

/// The screen's colours in the order the file's palette lists them: entry i of the palette
/// is colour order[i] of the screen. Every colour once.
using GifPaletteOrder = std::array<std::uint8_t, 16>;
/// The screen's own order.
constexpr GifPaletteOrder screen_palette_order{0, 1, 2,  3,  4,  5,  6,  7,
                                               8, 9, 10, 11, 12, 13, 14, 15};
/// The colours of `first` (below 16; one that comes again counts once) at the head of the
/// palette, the others after them in the screen's order.
constexpr GifPaletteOrder paletteOrderWithFirst(std::span<const std::uint8_t> first) {
    GifPaletteOrder order{};
    std::size_t next = 0;
    unsigned placed = 0;
    const auto place = [&](std::uint8_t colour) {
        if (colour < 16 && (placed >> colour & 1U) == 0) {
            order[next++] = colour;
            placed |= 1U << colour;
        }
    };
    for (const std::uint8_t colour : first) {
        place(colour);
    }
    for (const std::uint8_t colour : screen_palette_order) {
        place(colour);
    }
    return order;
}

/// Columns left..right and rows top..bottom of the screen, both included; empty when
/// left > right.
struct GifArea {
    int left = Screen::width_px;
    int top = Screen::height_px;
    int right = -1;
    int bottom = -1;
    bool empty() const { return left > right; }
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    void add(int x1, int x2, int y);
    void add(const GifArea& other);
    static GifArea pixel(int x, int y);
};

class GifFrameEncoder {
public:
    /// A picture of the whole screen, row after row.
    using Picture = std::span<const std::uint8_t, Screen::width_px * Screen::height_px>;

    struct Frame {
        GifArea area;
        /// The index that leaves the pixel below as it is, or -1 when there is none.
        int transparent = -1;
        /// The code size the LZW data is led by (GifLzw::pixelBits).
        int pixel_bits = GifLzw::widest_pixel_bits;
        /// The LZW data of the area's pixels (GifLzw::encode); valid until the next frame.
        std::span<const std::uint8_t> data;
    };

    /// Frames whose indices are those of the palette listed in `order`; throws
    /// std::invalid_argument unless it holds each colour once.
    explicit GifFrameEncoder(const GifPaletteOrder& order = screen_palette_order);

    /// The frame that turns `before` into `after` where they differ within `within`;
    /// outside it they agree. When they agree everywhere, a frame of one pixel at the
    /// corner of `within` that changes nothing.
    Frame encode(Picture before, Picture after, const GifArea& within);
    /// A frame of the whole of `after`, over whatever was there.
    Frame whole(Picture after);

private:
    /// Equal pixels in a row of the frame (its rows follow one another): `value`, and
    /// whether they differ from the picture before. The pixels of one run are written
    /// all alike, as `value` or all as the transparent index.
    struct Run {
        std::uint32_t length;
        std::uint8_t value;
        bool changed;
        /// Whether the run is written as the transparent index.
        bool transparent = false;
        /// Whether the fewest changes up to this run, written as it is or transparent, come
        /// after the run before written transparent.
        bool plain_after_clear = false;
        bool clear_after_clear = false;
    };

    static GifArea differingArea(Picture before, Picture after, const GifArea& within);
    /// The runs of the area, with the colours that changed pixels use and how many
    /// unchanged pixels hold each colour.
    void findRuns(Picture before, Picture after, const GifArea& area);
    /// The index for unchanged pixels: unused by changed pixels, the one most unchanged
    /// pixels hold among those; -1 when changed pixels use every index.
    int transparentIndex() const;
    /// Which unchanged runs are written transparent: those that, so written, break the
    /// fewest runs, where it is a tie as they are or transparent; or all of them.
    enum class Writing { fewestRunsAsTheyAre, fewestRunsTransparent, everyUnchangedTransparent };
    /// Marks the runs written transparent; whether there is any.
    bool chooseWritings(std::uint8_t transparent, Writing writing);
    /// The pixels as the runs are written (with `transparent` as chosen, or all as they
    /// are when it is -1), in runs of one colour each.
    void writeRuns(int transparent);
    /// The pixels of `after` over `area` as they are.
    Frame plain(Picture after, const GifArea& area);
    /// The frame of the runs in `written_` with `transparent`, coded by `lzw_[coder]`.
    Frame coded(const GifArea& area, int transparent, std::size_t coder);

    GifPaletteOrder order_;
    /// The palette's index of each colour of the screen.
    std::array<std::uint8_t, 16> index_of_{};
    std::vector<Run> runs_;
    unsigned changed_colours_ = 0;              ///< bit c: a changed pixel is colour c
    std::array<std::uint32_t, 16> unchanged_{}; ///< unchanged pixels of each colour
    std::vector<PixelRun> written_;
    /// The smallest coding so far and the one being tried.
    std::array<GifLzw, 2> lzw_;
};

} // namespace tidepool
