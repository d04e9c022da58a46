/*
 * Scales the screen's palette picture into the window's pixels by way of two tables of edges.
 * layout fills the tables and must come before a paint; both paints then turn the pixel size into
 * a template argument and share convert, which writes one window row, and copyDown, which repeats
 * it. paintWhole draws everything from the picture last shown, while paintChanges compares the
 * screen with that picture, draws what differs and reports the window rectangles touched.
 */
#include "platform/sdl/nearest_pixel_scaling.h"

#include "platform/pc/row_difference.h"
#include "platform/sdl/pixel_store.h"

#include <algorithm>
#include <cstring>

namespace tidepool::sdl {

void NearestPixelScaling::layout(const Placement& place, int width, int height, int bytes_per_pixel,
                                 const WindowColours& colours) {
    width_ = width;
    height_ = height;
    bytes_per_pixel_ = bytes_per_pixel;
    colours_ = colours;
    // Screen column x covers window columns edge_x_[x] up to edge_x_[x + 1]: nearest pixel,
    // so that scaled down some columns cover none. Inside the window whatever its size.
    for (int x = 0; x <= Screen::width_px; ++x) {
        // The division rounds up, and the last edge comes out at exactly place.x + place.width. At
        // double size the edges are 0, 2, 4 from place.x, two window columns each. At half size
        // they are 0, 1, 1, 2: column 0 covers one window column, column 1 none, column 2 the
        // next. The clamp keeps a picture larger than the window from being written outside it.
        edge_x_[static_cast<std::size_t>(x)] = std::clamp(
            place.x + (x * place.width + Screen::width_px - 1) / Screen::width_px, 0, width_);
    }
    for (int y = 0; y <= Screen::height_px; ++y) {
        edge_y_[static_cast<std::size_t>(y)] = std::clamp(
            place.y + (y * place.height + Screen::height_px - 1) / Screen::height_px, 0, height_);
    }
}

// The pixel size is chosen once per paint, so the inner loops work with a constant; any size other
// than 1 to 3 is treated as 4.
void NearestPixelScaling::paintWhole(const ShownPicture& shown, WindowPixels px) const {
    switch (bytes_per_pixel_) {
    case 1:
        paintWholeAs<1>(shown, px);
        break;
    case 2:
        paintWholeAs<2>(shown, px);
        break;
    case 3:
        paintWholeAs<3>(shown, px);
        break;
    default:
        paintWholeAs<4>(shown, px);
        break;
    }
}

void NearestPixelScaling::paintChanges(const Screen& screen, const ChangedRows& changes,
                                       ShownPicture& shown, WindowPixels px,
                                       WindowBands& bands) const {
    switch (bytes_per_pixel_) {
    case 1:
        paintChangesAs<1>(screen, changes, shown, px, bands);
        break;
    case 2:
        paintChangesAs<2>(screen, changes, shown, px, bands);
        break;
    case 3:
        paintChangesAs<3>(screen, changes, shown, px, bands);
        break;
    default:
        paintChangesAs<4>(screen, changes, shown, px, bands);
        break;
    }
}

template <int Bpp>
void NearestPixelScaling::convert(const std::uint8_t* row, int first, int last,
                                  std::uint8_t* line) const {
    for (int x = first; x <= last; ++x) {
        // The end of one column is the start of the next, so no gap is left between them, and a
        // column with equal edges writes nothing. The mask keeps the index within the 16 colours.
        fill<Bpp>(line, edge_x_[static_cast<std::size_t>(x)],
                  edge_x_[static_cast<std::size_t>(x) + 1],
                  colours_[row[static_cast<std::size_t>(x)] & 0x0F]);
    }
}

// The first window row must be complete between left and right before this call, since it is the
// source. left and right are window columns, not screen columns. A screen row that covers one
// window row or none copies nothing.
void NearestPixelScaling::copyDown(int y, int left, int right, int bytes_per_pixel,
                                   WindowPixels px) const {
    const int top = edge_y_[static_cast<std::size_t>(y)];
    const int bottom = edge_y_[static_cast<std::size_t>(y) + 1];
    const std::uint8_t* from = px.first_row + static_cast<std::ptrdiff_t>(top) * px.pitch +
                               static_cast<std::ptrdiff_t>(left) * bytes_per_pixel;
    const auto length = static_cast<std::size_t>(right - left) * bytes_per_pixel;
    for (int row = top + 1; row < bottom; ++row) {
        std::memcpy(px.first_row + static_cast<std::ptrdiff_t>(row) * px.pitch +
                        static_cast<std::ptrdiff_t>(left) * bytes_per_pixel,
                    from, length);
    }
}

// Blackens the full rows above and below the picture, then builds each shown row as left border,
// picture and right border. The copy down takes the whole window width, so the borders are
// repeated along with the picture.
template <int Bpp>
void NearestPixelScaling::paintWholeAs(const ShownPicture& shown, WindowPixels px) const {
    const std::uint32_t black = colours_[0];
    auto line = [&](int row) { return px.first_row + static_cast<std::ptrdiff_t>(row) * px.pitch; };
    const int picture_top = edge_y_[0];
    const int picture_bottom = edge_y_[Screen::height_px];
    for (int row = 0; row < height_; ++row) {
        if (row < picture_top || row >= picture_bottom) {
            fill<Bpp>(line(row), 0, width_, black);
        }
    }
    for (int y = 0; y < Screen::height_px; ++y) {
        const int top = edge_y_[static_cast<std::size_t>(y)];
        if (top >= edge_y_[static_cast<std::size_t>(y) + 1]) {
            continue; // scaled down, this row is not shown
        }
        fill<Bpp>(line(top), 0, edge_x_[0], black);
        convert<Bpp>(&shown[static_cast<std::size_t>(y) * Screen::width_px], 0,
                     Screen::width_px - 1, line(top));
        fill<Bpp>(line(top), edge_x_[Screen::width_px], width_, black);
        copyDown(y, 0, width_, Bpp, px);
    }
}

template <int Bpp>
void NearestPixelScaling::paintChangesAs(const Screen& screen, const ChangedRows& changes,
                                         ShownPicture& shown, WindowPixels px,
                                         WindowBands& bands) const {
    for (int y = 0; y < Screen::height_px; ++y) {
        // Comes before the test for a change, so that unchanged rows also ask for the row further
        // down.
        prefetchAhead(screen, changes, shown, y);
        if (!changes.rowChanged(y)) {
            continue;
        }
        const std::size_t row_at = static_cast<std::size_t>(y) * Screen::width_px;
        const std::uint8_t* now = &screen.pixels()[row_at];
        std::uint8_t* old = &shown[row_at];
        const int top = edge_y_[static_cast<std::size_t>(y)];
        const bool shows = top < edge_y_[static_cast<std::size_t>(y) + 1];
        const bool tall = top + 1 < edge_y_[static_cast<std::size_t>(y) + 1];
        // Written to only when the row shows: for a row that covers nothing, top may equal the
        // window's height.
        std::uint8_t* line = px.first_row + static_cast<std::ptrdiff_t>(top) * px.pitch;
        const int last = changes.last[static_cast<std::size_t>(y)];
        int changed_first = -1;
        int changed_last = -1;
        // May run several times for a row. Each stretch is converted by itself, while
        // changed_first and changed_last span from the first stretch to the last, so that the row
        // adds one rectangle at most.
        auto changed = [&](int from, int to) {
            changed_first = changed_first < 0 ? from : changed_first;
            changed_last = to;
            if (shows) {
                convert<Bpp>(now, from, to, line);
                if (tall) {
                    copyDown(y, edge_x_[static_cast<std::size_t>(from)],
                             edge_x_[static_cast<std::size_t>(to) + 1], Bpp, px);
                }
            }
        };
        // Runs even for a row that is not shown, so that the stored picture keeps up with the
        // screen and a later paintWhole, perhaps at another size, draws the right pixels.
        row_difference::takeDifferences(now, old, changes.first[static_cast<std::size_t>(y)], last,
                                        changed);
        if (changed_last < 0 || !shows) {
            continue;
        }
        const int left = edge_x_[static_cast<std::size_t>(changed_first)];
        const int right = edge_x_[static_cast<std::size_t>(changed_last) + 1];
        // At half size a change in column 1 alone gives left 1 and right 1, an empty rectangle.
        if (left >= right) {
            continue; // scaled down, these columns are not shown
        }
        bands.add(
            SDL_Rect{left, top, right - left, edge_y_[static_cast<std::size_t>(y) + 1] - top});
    }
}

} // namespace tidepool::sdl
