#include "platform/sdl/smoothed_scaling.h"

#include "platform/pc/row_difference.h"
#include "platform/sdl/pixel_store.h"

#include <algorithm>

namespace tidepool::sdl {

namespace {

/// Mixing pixel values byte by byte: two bytes of a value in each half of a 64-bit word, so
/// that 65536 shares of 255 fit in each 32-bit lane.
std::uint64_t evenBytes(std::uint32_t value) {
    return (value & 0xFFU) | (static_cast<std::uint64_t>(value & 0xFF0000U) << 16);
}
std::uint64_t oddBytes(std::uint32_t value) {
    return ((value >> 8) & 0xFFU) | (static_cast<std::uint64_t>((value >> 24) & 0xFFU) << 32);
}

struct Mix {
    std::uint64_t even = 0;
    std::uint64_t odd = 0;
    void add(std::uint32_t value, std::uint32_t share) {
        even += evenBytes(value) * share;
        odd += oddBytes(value) * share;
    }
    std::uint32_t value() const {
        constexpr std::uint64_t half = 0x0000'8000'0000'8000ULL; // rounds to the nearest
        const std::uint64_t e = even + half;
        const std::uint64_t o = odd + half;
        return static_cast<std::uint32_t>(((e >> 16) & 0xFFU) | (((o >> 16) & 0xFFU) << 8) |
                                          (((e >> 48) & 0xFFU) << 16) |
                                          (((o >> 48) & 0xFFU) << 24));
    }
};

constexpr std::uint32_t whole_share = 65536;

/// Two pixel values mixed, `share` of 65536 of the second: most smoothed pixels mix two.
[[gnu::always_inline]] inline std::uint32_t mixTwo(std::uint32_t a, std::uint32_t b,
                                                   std::uint32_t share) {
    Mix mix;
    mix.add(a, whole_share - share);
    mix.add(b, share);
    return mix.value();
}

} // namespace

void SmoothedScaling::Axis::build(int screen_px, int window_px) {
    taps.assign(static_cast<std::size_t>(window_px), {});
    weights.clear();
    reach_first.assign(static_cast<std::size_t>(screen_px), window_px);
    reach_last.assign(static_cast<std::size_t>(screen_px), -1);
    // In units of 1 / (screen_px * window_px) of the picture's length: screen pixel c spans
    // [c * window_px, (c + 1) * window_px), window pixel p spans [p * screen_px, ...).
    const auto n = static_cast<std::int64_t>(screen_px);
    const auto m = static_cast<std::int64_t>(window_px);
    for (std::int64_t p = 0; p < m; ++p) {
        const std::int64_t begin = p * n;
        const std::int64_t end = begin + n;
        const std::int64_t first = begin / m;
        const std::int64_t last = (end - 1) / m;
        Taps& tap = taps[static_cast<std::size_t>(p)];
        tap.first = static_cast<int>(first);
        tap.count = static_cast<int>(last - first + 1);
        tap.weights_at = static_cast<int>(weights.size());
        std::uint32_t given = 0;
        std::size_t largest = weights.size();
        for (std::int64_t c = first; c <= last; ++c) {
            const std::int64_t covered = std::min((c + 1) * m, end) - std::max(c * m, begin);
            const auto share = static_cast<std::uint32_t>((covered * whole_share + n / 2) / n);
            weights.push_back(share);
            if (share > weights[largest]) {
                largest = weights.size() - 1;
            }
            given += share;
            auto& reach_f = reach_first[static_cast<std::size_t>(c)];
            auto& reach_l = reach_last[static_cast<std::size_t>(c)];
            reach_f = std::min(reach_f, static_cast<int>(p));
            reach_l = std::max(reach_l, static_cast<int>(p));
        }
        // The shares add up to the whole: the rounding goes to the largest.
        weights[largest] += whole_share - given;
    }
}

void SmoothedScaling::layout(const Placement& place, int width, int height, int bytes_per_pixel,
                             const WindowColours& colours) {
    place_ = place;
    width_ = width;
    height_ = height;
    bytes_per_pixel_ = bytes_per_pixel;
    colours_ = colours;
    across_.build(Screen::width_px, place_.width);
    down_.build(Screen::height_px, place_.height);
    // Room for the screen rows that the window rows of any one screen row mix.
    int span = 1;
    for (int y = 0; y < Screen::height_px; ++y) {
        const Taps& top = down_.taps[static_cast<std::size_t>(
            std::min(down_.reach_first[static_cast<std::size_t>(y)], place_.height - 1))];
        const Taps& bottom = down_.taps[static_cast<std::size_t>(
            std::max(down_.reach_last[static_cast<std::size_t>(y)], 0))];
        span = std::max(span, bottom.first + bottom.count - top.first);
    }
    // What painting the whole picture costs, in pixel values mixed: the screen rows mixed
    // across as the whole paint goes down, and every window pixel mixed down.
    std::int64_t rows_mixed = 0;
    for (int row = 0, held_first = 0, held_end = 0; row < place_.height; ++row) {
        const Taps& tap = down_.taps[static_cast<std::size_t>(row)];
        if (tap.first < held_first || tap.first + tap.count > held_end) {
            held_first = tap.first;
            held_end = tap.first + tap.count;
            rows_mixed += tap.count;
        }
    }
    whole_cost_ = rows_mixed * static_cast<std::int64_t>(across_.weights.size()) +
                  static_cast<std::int64_t>(down_.weights.size()) * place_.width;
    mixed_.assign(static_cast<std::size_t>(place_.width) * static_cast<std::size_t>(span), 0);
    line_.assign(static_cast<std::size_t>(place_.width), 0);
    mixed_first_ = 0;
    mixed_rows_ = 0;
}

void SmoothedScaling::release() {
    mixed_ = {};
    line_ = {};
}

void SmoothedScaling::mixAcross(const ShownPicture& shown, int y, int from, int to) {
    const std::uint8_t* row = &shown[static_cast<std::size_t>(y) * Screen::width_px];
    std::uint32_t* mixed = &mixed_[static_cast<std::size_t>(y - mixed_first_) * line_.size()];
    for (int p = from; p <= to; ++p) {
        const Taps& tap = across_.taps[static_cast<std::size_t>(p)];
        if (tap.count == 1) {
            mixed[p] = colours_[row[tap.first] & 0x0F];
            continue;
        }
        if (tap.count == 2) {
            mixed[p] = mixTwo(colours_[row[tap.first] & 0x0F], colours_[row[tap.first + 1] & 0x0F],
                              across_.weights[static_cast<std::size_t>(tap.weights_at + 1)]);
            continue;
        }
        Mix mix;
        for (int i = 0; i < tap.count; ++i) {
            mix.add(colours_[row[tap.first + i] & 0x0F],
                    across_.weights[static_cast<std::size_t>(tap.weights_at + i)]);
        }
        mixed[p] = mix.value();
    }
}

template <int Bpp>
void SmoothedScaling::writeSmoothedRow(int row, int from, int to, WindowPixels px) {
    const Taps& tap = down_.taps[static_cast<std::size_t>(row)];
    const std::size_t stride = line_.size();
    const std::uint32_t* values =
        &mixed_[static_cast<std::size_t>(tap.first - mixed_first_) * stride];
    if (tap.count == 2) {
        const std::uint32_t share = down_.weights[static_cast<std::size_t>(tap.weights_at + 1)];
        const std::uint32_t* below = values + stride;
        for (int p = from; p <= to; ++p) {
            line_[static_cast<std::size_t>(p)] = mixTwo(values[p], below[p], share);
        }
        values = line_.data();
    } else if (tap.count > 2) {
        for (int p = from; p <= to; ++p) {
            Mix mix;
            for (int i = 0; i < tap.count; ++i) {
                mix.add(values[static_cast<std::size_t>(i) * stride + static_cast<std::size_t>(p)],
                        down_.weights[static_cast<std::size_t>(tap.weights_at + i)]);
            }
            line_[static_cast<std::size_t>(p)] = mix.value();
        }
        values = line_.data();
    }
    std::uint8_t* line = px.first_row + static_cast<std::ptrdiff_t>(place_.y + row) * px.pitch +
                         static_cast<std::ptrdiff_t>(place_.x) * Bpp;
    // Runs are a few pixels long: a loop, not a call to memcpy.
    for (int p = from; p <= to; ++p) {
        store<Bpp>(line + static_cast<std::ptrdiff_t>(p) * Bpp, values[p]);
    }
}

void SmoothedScaling::writeSmoothedRow(int row, int from, int to, WindowPixels px) {
    if (bytes_per_pixel_ == 4) {
        writeSmoothedRow<4>(row, from, to, px);
    } else {
        writeSmoothedRow<3>(row, from, to, px);
    }
}

void SmoothedScaling::fillBorders(WindowPixels px) {
    const std::uint32_t black = colours_[0];
    for (int row = 0; row < height_; ++row) {
        std::uint8_t* line = px.first_row + static_cast<std::ptrdiff_t>(row) * px.pitch;
        const bool inside = row >= place_.y && row < place_.y + place_.height;
        if (bytes_per_pixel_ == 4) {
            if (inside) {
                fill<4>(line, 0, place_.x, black);
                fill<4>(line, place_.x + place_.width, width_, black);
            } else {
                fill<4>(line, 0, width_, black);
            }
        } else if (inside) {
            fill<3>(line, 0, place_.x, black);
            fill<3>(line, place_.x + place_.width, width_, black);
        } else {
            fill<3>(line, 0, width_, black);
        }
    }
}

std::int64_t SmoothedScaling::runCost(int y, int first, int last) const {
    const int from = across_.reach_first[static_cast<std::size_t>(first)];
    const int to = across_.reach_last[static_cast<std::size_t>(last)];
    const Taps& left = across_.taps[static_cast<std::size_t>(from)];
    const Taps& right = across_.taps[static_cast<std::size_t>(to)];
    const Taps& top =
        down_.taps[static_cast<std::size_t>(down_.reach_first[static_cast<std::size_t>(y)])];
    const Taps& bottom =
        down_.taps[static_cast<std::size_t>(down_.reach_last[static_cast<std::size_t>(y)])];
    const std::int64_t rows = bottom.first + bottom.count - top.first;
    const std::int64_t across = right.weights_at + right.count - left.weights_at;
    const std::int64_t down = bottom.weights_at + bottom.count - top.weights_at;
    return rows * across + down * (to - from + 1);
}

void SmoothedScaling::mixAndWrite(const ShownPicture& shown, int y, int first, int last,
                                  WindowPixels px, int& row_from, int& row_to) {
    const int from = across_.reach_first[static_cast<std::size_t>(first)];
    const int to = across_.reach_last[static_cast<std::size_t>(last)];
    const int top = down_.reach_first[static_cast<std::size_t>(y)];
    const int bottom = down_.reach_last[static_cast<std::size_t>(y)];
    // The screen rows those window rows mix, mixed across here and now: a store of every
    // row mixed would be read where the caches no longer hold it.
    const Taps& first_tap = down_.taps[static_cast<std::size_t>(top)];
    const Taps& last_tap = down_.taps[static_cast<std::size_t>(bottom)];
    mixed_first_ = first_tap.first;
    mixed_rows_ = 0; // holds only these columns
    for (int r = first_tap.first; r < last_tap.first + last_tap.count; ++r) {
        mixAcross(shown, r, from, to);
    }
    for (int row = top; row <= bottom; ++row) {
        writeSmoothedRow(row, from, to, px);
    }
    row_from = std::min(row_from, from);
    row_to = std::max(row_to, to);
}

bool SmoothedScaling::paint(const Screen& screen, const ChangedRows& changes, ShownPicture& shown,
                            WindowPixels px, bool whole, WindowBands& bands) {
    whole = whole || px.first_row == nullptr;
    // Shrunk far, one changed pixel remixes many: once the runs so far have cost as much as
    // the whole picture, the rest of the frame is painted whole.
    std::int64_t spent = 0;
    // Each run of changed pixels is mixed across, and the window pixels it reaches are mixed
    // down, with the rows around it as they stand: a window pixel that a later run reaches
    // too is mixed again then, from what has changed by then, so the last mix holds every
    // change.
    for (int y = 0; y < Screen::height_px && changes.any; ++y) {
        prefetchAhead(screen, changes, shown, y);
        if (!changes.rowChanged(y)) {
            continue;
        }
        const std::size_t at = static_cast<std::size_t>(y) * Screen::width_px;
        const std::uint8_t* now = &screen.pixels()[at];
        std::uint8_t* old = &shown[at];
        int first = -1;
        int last = -1;
        // What the row's runs reach across: one band for the row, as unsmoothed.
        int row_from = place_.width;
        int row_to = -1;
        const int end = changes.last[static_cast<std::size_t>(y)];
        auto paintRun = [&] {
            spent += runCost(y, first, last);
            if (spent > whole_cost_) {
                whole = true;
                return;
            }
            mixAndWrite(shown, y, first, last, px, row_from, row_to);
        };
        auto changed = [&](int from, int to) {
            if (first >= 0 && from - last > run_gap_px && !whole) {
                paintRun();
                first = -1;
            }
            first = first < 0 ? from : first;
            last = to;
        };
        row_difference::takeDifferences(now, old, changes.first[static_cast<std::size_t>(y)], end,
                                        changed);
        if (first >= 0 && !whole) {
            paintRun();
        }
        if (row_from <= row_to && !whole) {
            const int top = down_.reach_first[static_cast<std::size_t>(y)];
            const int bottom = down_.reach_last[static_cast<std::size_t>(y)];
            bands.add(SDL_Rect{place_.x + row_from, place_.y + top, row_to - row_from + 1,
                               bottom - top + 1});
        }
    }
    if (px.first_row == nullptr) {
        return false;
    }
    if (whole) {
        fillBorders(px);
        // Window row by window row, the screen rows it mixes across the whole width, each
        // mixed once while the rows that follow still mix it.
        mixed_rows_ = 0;
        for (int row = 0; row < place_.height; ++row) {
            const Taps& tap = down_.taps[static_cast<std::size_t>(row)];
            if (tap.first < mixed_first_ || tap.first + tap.count > mixed_first_ + mixed_rows_) {
                mixed_first_ = tap.first;
                mixed_rows_ = tap.count;
                for (int r = tap.first; r < tap.first + tap.count; ++r) {
                    mixAcross(shown, r, 0, place_.width - 1);
                }
            }
            writeSmoothedRow(row, 0, place_.width - 1, px);
        }
        mixed_rows_ = 0;
        bands.clear();
        return true;
    }
    return false;
}

} // namespace tidepool::sdl
