/*
 * Turns a notice into font characters with an end time, works out the band it covers in a window,
 * and writes that band into pixel memory. show and clear change the state, while area and draw
 * read it. draw takes its rectangle from area, and both get their scale from factorFor, so the
 * letters fit the band.
 */
#include "platform/sdl/window_notice.h"

#include "platform/pc/font.h"
#include "platform/pc/screen.h"
#include "platform/sdl/pixel_store.h"
#include "platform/sdl/x11_window_name.h"

#include <algorithm>

namespace tidepool::sdl {

namespace {

constexpr int glyph_w = Screen::cell_width_px;
constexpr int glyph_h = Screen::cell_height_px;
/// The band's room around the letters, in font pixels.
constexpr int margin = 4;

// Whole division lets the tighter direction decide: 1300 x 900 over a screen of 640 x 480 gives
// min(2, 1) = 1. A window smaller than the screen still gets 1, since draw divides by the factor.
int factorFor(int width, int height) {
    return std::max(1, std::min(width / Screen::width_px, height / Screen::height_px));
}

} // namespace

void WindowNotice::show(const Notice& notice, std::int64_t now_ns) {
    characters_ = latin1Name(notice.text);
    for (char& c : characters_) {
        if (static_cast<unsigned char>(c) >= 0x7F) {
            c = '?';
        }
    }
    // A time of zero or less makes a notice that stays until show or clear replaces it.
    ends_ns_ =
        notice.shown_ns > 0 ? now_ns + notice.shown_ns : std::numeric_limits<std::int64_t>::max();
}

void WindowNotice::clear() {
    characters_.clear();
    ends_ns_ = std::numeric_limits<std::int64_t>::max();
}

SDL_Rect WindowNotice::area(int width, int height, const Placement& place) const {
    if (!showing() || width <= 0 || height <= 0) {
        return {0, 0, 0, 0};
    }
    const int factor = factorFor(width, height);
    const int band_w =
        std::min(width, (static_cast<int>(characters_.size()) * glyph_w + 2 * margin) * factor);
    const int band_h = std::min(height, (glyph_h + 2 * margin) * factor);
    const int x = std::clamp(place.x + place.width / 2 - band_w / 2, 0, width - band_w);
    const int below = place.y + place.height;
    // The band hangs from the picture's lower edge if it fits there; otherwise its own bottom
    // meets that edge, and the clamp keeps it inside the window.
    const int y = height - below >= band_h ? below : std::clamp(below - band_h, 0, height - band_h);
    return {x, y, band_w, band_h};
}

SDL_Rect WindowNotice::draw(WindowPicture::Pixels pixels, int width, int height,
                            int bytes_per_pixel, const Placement& place, std::uint32_t ink,
                            std::uint32_t paper) const {
    const SDL_Rect band = area(width, height, place);
    if (band.w <= 0 || band.h <= 0 || pixels.first_row == nullptr) {
        return {0, 0, 0, 0};
    }
    const int factor = factorFor(width, height);
    for (int row = 0; row < band.h; ++row) {
        std::uint8_t* line =
            pixels.first_row + static_cast<std::ptrdiff_t>(band.y + row) * pixels.pitch;
        // At a factor of 2, rows 0 to 7 become -4 to -1, the margin, and row 8 is font row 0.
        const int font_row = row / factor - margin;
        for (int column = 0; column < band.w; ++column) {
            const int font_column = column / factor - margin;
            bool lit = false;
            if (font_row >= 0 && font_row < glyph_h && font_column >= 0) {
                const auto cell = static_cast<std::size_t>(font_column / glyph_w);
                // Columns past the last character stay paper and form the right margin.
                if (cell < characters_.size()) {
                    const Glyph& glyph = glyphFor(static_cast<unsigned char>(characters_[cell]));
                    lit = (glyph[static_cast<std::size_t>(font_row)] &
                           (0x80U >> (font_column % glyph_w))) != 0;
                }
            }
            storeAny(line + static_cast<std::ptrdiff_t>(band.x + column) * bytes_per_pixel,
                     bytes_per_pixel, lit ? ink : paper);
        }
    }
    return band;
}

} // namespace tidepool::sdl
