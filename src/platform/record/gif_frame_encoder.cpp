/*
 * Turns two screen pictures into one GIF frame by scanning them into runs, trying several ways to
 * write those runs and comparing the LZW sizes. `encode` narrows the area, then `findRuns` gathers
 * the runs and colour counts that `transparentIndex` and `chooseWritings` read, and `writeRuns`
 * leaves palette indices in `written_` for `coded` to pack. These steps pass their results through
 * members, so their order matters. `whole` has no picture to compare with and goes straight
 * through `plain`.
 */
#include "platform/record/gif_frame_encoder.h"

#include "platform/pc/row_difference.h"

#include <algorithm>
#include <stdexcept>

namespace tidepool {

namespace {

constexpr int width_px = Screen::width_px;
// Multiplying a byte by this copies it into all eight bytes: 5 * ones is 0x0505'0505'0505'0505,
// ready to compare with eight pixels at once.
constexpr std::uint64_t ones = 0x0101'0101'0101'0101;

std::size_t at(int x, int y) {
    return static_cast<std::size_t>(y) * width_px + static_cast<std::size_t>(x);
}

} // namespace

// A fresh area has left 640 and right -1, so the first span added sets all four sides without a
// special case.
void GifArea::add(int x1, int x2, int y) {
    left = std::min(left, x1);
    right = std::max(right, x2);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
}

void GifArea::add(const GifArea& other) {
    // A fresh empty area has top 480; adding it would push `bottom` to 480, one row below the
    // screen.
    if (!other.empty()) {
        add(other.left, other.right, other.top);
        add(other.left, other.right, other.bottom);
    }
}

GifArea GifArea::pixel(int x, int y) {
    GifArea area;
    area.add(x, x, y);
    return area;
}

GifFrameEncoder::GifFrameEncoder(const GifPaletteOrder& order) : order_(order) {
    unsigned seen = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        // Sixteen entries, all below 16 and none repeated, must cover every colour, so `index_of_`
        // ends up filled as the inverse of `order`: order[0] = 7 gives index_of_[7] = 0.
        if (order[i] >= 16 || (seen >> order[i] & 1U) != 0) {
            throw std::invalid_argument("a GIF palette order that does not hold each colour once");
        }
        seen |= 1U << order[i];
        index_of_[order[i]] = static_cast<std::uint8_t>(i);
    }
    // At worst every pixel is a run of its own, so a full screen fits without growing the vectors.
    runs_.reserve(GifLzw::largest_frame_pixels);
    written_.reserve(GifLzw::largest_frame_pixels);
}

GifFrameEncoder::Frame GifFrameEncoder::coded(const GifArea& area, int transparent,
                                              std::size_t coder) {
    // Encoding comes before `pixelBits`, which it sets. The data lies in this coder's own buffer,
    // so the next frame coded with the same coder overwrites it.
    const auto data = lzw_[coder].encode(written_);
    return {area, transparent, lzw_[coder].pixelBits(), data};
}

GifArea GifFrameEncoder::differingArea(Picture before, Picture after, const GifArea& within) {
    GifArea area;
    for (int y = within.top; y <= within.bottom; ++y) {
        const std::uint8_t* a = before.data() + at(0, y);
        const std::uint8_t* b = after.data() + at(0, y);
        const int first = row_difference::firstDifference(a, b, within.left, within.right);
        if (first <= within.right) {
            area.add(first, row_difference::lastDifference(a, b, first, within.right), y);
        }
    }
    return area;
}

GifFrameEncoder::Frame GifFrameEncoder::plain(Picture after, const GifArea& area) {
    written_.clear();
    // An empty run of colour 0: a first pixel of colour 0 extends it, and with another colour the
    // length check below drops it.
    PixelRun run{0, 0};
    for (int y = area.top; y <= area.bottom; ++y) {
        const std::uint8_t* row = after.data() + at(0, y);
        int x = area.left;
        while (x <= area.right) {
            const std::uint64_t same = run.value * ones;
            // The eight pixels x to x + 7 must lie inside the area: with right = 639 the last load
            // starts at 632. Runs carry on from one row into the next.
            while (x + 8 <= area.right + 1 && row_difference::load8(row + x) == same) {
                run.length += 8;
                x += 8;
            }
            if (x > area.right) {
                break;
            }
            if (row[x] == run.value) {
                ++run.length;
            } else {
                if (run.length > 0) {
                    written_.push_back({run.length, index_of_[run.value]});
                }
                run = {1, row[x]};
            }
            ++x;
        }
    }
    written_.push_back({run.length, index_of_[run.value]});
    return coded(area, -1, 0);
}

GifFrameEncoder::Frame GifFrameEncoder::whole(Picture after) {
    GifArea all;
    all.add(0, width_px - 1, 0);
    all.add(0, width_px - 1, Screen::height_px - 1);
    return plain(after, all);
}

GifFrameEncoder::Frame GifFrameEncoder::encode(Picture before, Picture after,
                                               const GifArea& within) {
    const GifArea area = differingArea(before, after, within);
    if (area.empty()) {
        // The coder refuses a frame without pixels, so one is written in the colour it already
        // has.
        return plain(after, GifArea::pixel(std::max(within.left, 0), std::max(within.top, 0)));
    }
    findRuns(before, after, area);
    const int transparent = transparentIndex();
    // The pixels as they are and each writing with the transparent index: whichever LZW
    // packs smallest. Which one wins differs from frame to frame and drawing to drawing.
    writeRuns(-1);
    Frame best = coded(area, -1, 0);
    // The coder that does not hold `best`. When a try in coder 1 wins, coder 0 becomes the spare,
    // so a later try cannot overwrite the winning data.
    std::size_t spare = 1;
    for (const Writing writing : {Writing::fewestRunsAsTheyAre, Writing::fewestRunsTransparent,
                                  Writing::everyUnchangedTransparent}) {
        // The runs are the screen's colours: the transparent index stands for the colour
        // at its place in the palette.
        if (transparent < 0 ||
            !chooseWritings(order_[static_cast<std::size_t>(transparent)], writing)) {
            // With no run marked transparent, the result would equal the pixels as they are, which
            // are coded already.
            continue;
        }
        writeRuns(transparent);
        const Frame frame = coded(area, transparent, spare);
        if (frame.data.size() < best.data.size()) {
            best = frame;
            spare = 1 - spare;
        }
    }
    return best;
}

void GifFrameEncoder::findRuns(Picture before, Picture after, const GifArea& area) {
    runs_.clear();
    changed_colours_ = 0;
    unchanged_.fill(0);
    // A run that can go on by no pixel: the first pixel always starts one.
    Run run{0, 0xff, false};
    const auto close = [&] {
        // The starting run has value 0xff, which would index past the end of `unchanged_`.
        if (run.length == 0) {
            return;
        }
        if (run.changed) {
            changed_colours_ |= 1U << run.value;
        } else {
            unchanged_[run.value] += run.length;
        }
        runs_.push_back(run);
    };
    for (int y = area.top; y <= area.bottom; ++y) {
        const std::uint8_t* was = before.data() + at(0, y);
        const std::uint8_t* now = after.data() + at(0, y);
        int x = area.left;
        while (x <= area.right) {
            // Most of a frame's pixels lie in long runs of unchanged pixels: eight at once.
            if (!run.changed) {
                const std::uint64_t same = run.value * ones;
                // Both pictures must hold the run's colour for eight pixels to count as unchanged.
                while (x + 8 <= area.right + 1 && row_difference::load8(now + x) == same &&
                       row_difference::load8(was + x) == same) {
                    run.length += 8;
                    x += 8;
                }
                if (x > area.right) {
                    break;
                }
            }
            const std::uint8_t value = now[x];
            const bool changed = value != was[x];
            // Changed and unchanged pixels of one colour stay in separate runs, because only the
            // unchanged ones may become transparent.
            if (value == run.value && changed == run.changed) {
                ++run.length;
            } else {
                close();
                run = {1, value, changed};
            }
            ++x;
        }
    }
    close();
}

int GifFrameEncoder::transparentIndex() const {
    unsigned used = 0; // bit i: a changed pixel is written as index i
    for (std::size_t colour = 0; colour < 16; ++colour) {
        if ((changed_colours_ >> colour & 1U) != 0) {
            // `changed_colours_` goes by screen colour, `used` by palette index. If changed pixels
            // take indices 0 and 1, the choice is among 2 to 15.
            used |= 1U << index_of_[colour];
        }
    }
    // On a tie the lowest index, which widens the codes least.
    int best = -1;
    for (unsigned index = 0; index < GifLzw::colours; ++index) {
        if ((used >> index & 1U) == 0 &&
            (best < 0 ||
             unchanged_[order_[index]] > unchanged_[order_[static_cast<std::size_t>(best)]])) {
            best = static_cast<int>(index);
        }
    }
    return best;
}

// `transparent` is a screen colour here, not a palette index. A run already of that colour is not
// marked, as it gets the same index either way.
bool GifFrameEncoder::chooseWritings(std::uint8_t transparent, Writing writing) {
    bool any = false;
    if (writing == Writing::everyUnchangedTransparent) {
        for (Run& run : runs_) {
            run.transparent = !run.changed && run.value != transparent;
            any = any || run.transparent;
        }
        return any;
    }
    // For each run, the fewest changes between neighbouring pixels up to it when it is
    // written as it is (`plain`) and when it is written transparent (`clear`, which for a
    // changed run is as it is too), and which writing of the run before leads there.
    const bool clear_on_tie = writing == Writing::fewestRunsTransparent;
    const auto better = [clear_on_tie](std::uint32_t clear, std::uint32_t plain) {
        return clear_on_tie ? clear <= plain : clear < plain;
    };
    std::uint32_t cost_plain = 0;
    std::uint32_t cost_clear = 0;
    // Starting from the first run's own two writings makes its first step free. There must be at
    // least one run, which `encode` ensures by returning early on an empty area.
    std::uint8_t last_plain = runs_.front().value;
    std::uint8_t last_clear = runs_.front().changed ? last_plain : transparent;
    for (Run& run : runs_) {
        const std::uint8_t plain = run.value;
        const std::uint8_t clear = run.changed ? plain : transparent;
        // All four sums use the previous run's costs, so they come before either cost is updated.
        // For unchanged 1, unchanged 3, changed 2 with transparent colour 5, the costs (plain,
        // clear) go 0, 0, then 1, 0, then 1, 1: both unchanged runs transparent give one change
        // instead of two.
        const std::uint32_t plain_after_plain = cost_plain + (last_plain != plain);
        const std::uint32_t plain_after_clear = cost_clear + (last_clear != plain);
        const std::uint32_t clear_after_plain = cost_plain + (last_plain != clear);
        const std::uint32_t clear_after_clear = cost_clear + (last_clear != clear);
        run.plain_after_clear = better(plain_after_clear, plain_after_plain);
        run.clear_after_clear = better(clear_after_clear, clear_after_plain);
        cost_plain = run.plain_after_clear ? plain_after_clear : plain_after_plain;
        cost_clear = run.clear_after_clear ? clear_after_clear : clear_after_plain;
        last_plain = plain;
        last_clear = clear;
    }
    // Back from the last run: each run takes the writing that the one after it came from.
    bool clear = better(cost_clear, cost_plain);
    for (auto run = runs_.rbegin(); run != runs_.rend(); ++run) {
        // A changed run may lie on the clear path, but it is still written as it is. `clear` then
        // moves on to the writing chosen for the run before.
        run->transparent = clear && !run->changed && run->value != transparent;
        any = any || run->transparent;
        clear = clear ? run->clear_after_clear : run->plain_after_clear;
    }
    return any;
}

// `transparent` is a palette index here. With -1 the marks on the runs are ignored, so `encode`
// can call this before any are chosen.
void GifFrameEncoder::writeRuns(int transparent) {
    written_.clear();
    PixelRun last{0, 0};
    for (const Run& run : runs_) {
        const std::uint8_t value = transparent >= 0 && run.transparent
                                       ? static_cast<std::uint8_t>(transparent)
                                       : index_of_[run.value];
        // Neighbouring runs that end up with the same index merge: unchanged colours 1 and 3, both
        // written transparent, become one run.
        if (value == last.value) {
            last.length += run.length;
        } else {
            if (last.length > 0) {
                written_.push_back(last);
            }
            last = {run.length, value};
        }
    }
    written_.push_back(last);
}

} // namespace tidepool
