#include "platform/sdl/window_bands.h"

#include <algorithm>
#include <cstdint>

namespace tidepool::sdl {

namespace {

std::int64_t area(const SDL_Rect& rect) {
    return static_cast<std::int64_t>(rect.w) * rect.h;
}

} // namespace

void WindowBands::add(const SDL_Rect& rect) {
    if (!bands_.empty()) {
        // Rows come top to bottom: the band grows down to this one, across both.
        SDL_Rect& band = bands_.back();
        const int left = std::min(band.x, rect.x);
        const int right = std::max(band.x + band.w, rect.x + rect.w);
        const int bottom = std::max(band.y + band.h, rect.y + rect.h);
        const SDL_Rect merged{left, band.y, right - left, bottom - band.y};
        if (area(merged) <= area(band) + area(rect) + request_cost_px) {
            band = merged;
            return;
        }
    }
    bands_.push_back(rect);
}

} // namespace tidepool::sdl
