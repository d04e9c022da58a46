#pragma once

// The notice line in the window (platform/notices.h makes the notices): drawn in the PC's
// font on a black band, centred under the picture where the margin below it has room, and
// over the picture's bottom edge where it has none, at the whole factor the window allows
// (1 up to 1279 x 959, 2 from 1280 x 960, ...). It goes into the window's pixels only,
// after the picture: never into the screen that the recorders see.
//
// It knows nothing of SDL's windows: it draws into memory laid out as SDL lays out a
// surface, so that it can be checked without a display.

#include "platform/notices.h"
#include "platform/placement.h"
#include "platform/sdl/window_picture.h"

#include <SDL_rect.h>

#include <cstdint>
#include <limits>
#include <string>

namespace tidepool::sdl {

class WindowNotice {
public:
    /// Shows `notice` from `now_ns` on, in place of the one shown.
    void show(const Notice& notice, std::int64_t now_ns);
    void clear();
    bool showing() const { return !characters_.empty(); }
    /// When the notice shown goes by itself (the maximum when it does not).
    std::int64_t endsAt() const { return ends_ns_; }

    /// The part of a window of `width` x `height` with the picture at `place` that the
    /// notice covers (empty when none shows).
    SDL_Rect area(int width, int height, const Placement& place) const;
    /// Draws the notice into `pixels` (of `bytes_per_pixel` bytes), letters in `ink` on
    /// `paper`; returns the part drawn.
    SDL_Rect draw(WindowPicture::Pixels pixels, int width, int height, int bytes_per_pixel,
                  const Placement& place, std::uint32_t ink, std::uint32_t paper) const;

    /// The characters of the font it shows (the text in Latin-1, what the font lacks as '?').
    const std::string& characters() const { return characters_; }

private:
    std::string characters_;
    std::int64_t ends_ns_ = std::numeric_limits<std::int64_t>::max();
};

} // namespace tidepool::sdl
