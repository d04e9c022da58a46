#pragma once

// The parts of the window that a paint changed, as the few rectangles sent to the display:
// neighbouring rows' changes go up as one rectangle while the pixels that adds cost the
// display less than another request.

#include <SDL_rect.h>

#include <vector>

namespace tidepool::sdl {

class WindowBands {
public:
    /// What one more rectangle costs the display, in pixels: on Xvfb a request costs the
    /// server about as much as copying this many more. Two changed parts go up as one
    /// rectangle when the pixels between them cost less.
    static constexpr int request_cost_px = 2048;

    void clear() { bands_.clear(); }
    /// Adds the changed part of one row of the picture; rows come top to bottom.
    void add(const SDL_Rect& rect);
    /// The rectangles, top to bottom.
    const std::vector<SDL_Rect>& rects() const { return bands_; }

private:
    std::vector<SDL_Rect> bands_;
};

} // namespace tidepool::sdl
