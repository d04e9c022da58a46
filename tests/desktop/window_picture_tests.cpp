// The window's copy of the screen, without a display: after every picture, each pixel of
// a window of any size and pixel format holds what SDL itself writes for the screen pixel
// that nearest-pixel scaling puts there (black outside the picture), and the bands sent
// cover every window pixel that changed.

#include "platform/pc/palette.h"
#include "platform/sdl/window_picture.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace tidepool::sdl {
namespace {

// Lets a surface free itself even where a failed ASSERT leaves the test early.
struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Gives the surface the sixteen screen colours when its format is indexed, so that mapping a
// colour finds an exact entry. The result is null when SDL cannot create the surface.
Surface makeSurface(int width, int height, Uint32 format) {
    Surface surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format));
    if (surface && surface->format->palette != nullptr) {
        std::vector<SDL_Color> colours;
        for (const Rgb c : defaultPalette) {
            colours.push_back({c.r, c.g, c.b, 0xFF});
        }
        SDL_SetPaletteColors(surface->format->palette, colours.data(), 0, 16);
    }
    return surface;
}

// The sixteen colours as pixel values of this surface's own format: packed channels, or palette
// indexes for INDEX8. The expected picture and the painted one both take their values from here.
std::array<std::uint32_t, 16> coloursOf(const SDL_Surface& surface) {
    std::array<std::uint32_t, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i] = SDL_MapRGB(surface.format, defaultPalette[i].r, defaultPalette[i].g,
                                defaultPalette[i].b);
    }
    return colours;
}

/// What the window should show: the screen scaled by the largest whole factor that fits, or
/// in a smaller window by the largest size of its shape that fits, centred; each window
/// pixel the screen pixel its top left corner falls in. SDL writes the pixels.
Surface expected(const Screen& screen, int width, int height, Uint32 format) {
    Surface surface = makeSurface(width, height, format);
    const auto colours = coloursOf(*surface);
    // Whole division, so 1300 x 970 gives min(2, 2) = 2, a picture of 1280 x 960 at 10,5. A window
    // too narrow or too low for 640 x 480 gives 0 and is handled below.
    const int factor = std::min(width / 640, height / 480);
    int shown_w = 640 * std::max(factor, 1);
    int shown_h = 480 * std::max(factor, 1);
    if (factor == 0) {
        // Compares the two shapes by cross-multiplying, without fractions. For 1366 x 384, 655680
        // exceeds 245760, so the height decides: 512 x 384, starting at x = 427. The floor of 1
        // keeps a 1 x 1 window from getting a picture 0 high, by which the scaling below would
        // divide.
        const bool width_bound = width * 480 <= height * 640;
        shown_w = width_bound ? width : std::max(1, height * 640 / 480);
        shown_h = width_bound ? std::max(1, width * 480 / 640) : height;
    }
    const int left = (width - shown_w) / 2;
    const int top = (height - shown_h) / 2;
    SDL_FillRect(surface.get(), nullptr, colours[0]);
    for (int y = std::max(top, 0); y < std::min(top + shown_h, height); ++y) {
        for (int x = std::max(left, 0); x < std::min(left + shown_w, width); ++x) {
            SDL_Rect pixel{x, y, 1, 1};
            // Rounds down to the screen pixel under the corner. In a 100 x 100 window the picture
            // is 100 x 75 from y = 12, so window row 13 shows screen row 1 * 480 / 75 = 6.
            SDL_FillRect(
                surface.get(), &pixel,
                colours[screen.pixel((x - left) * 640 / shown_w, (y - top) * 480 / shown_h)]);
        }
    }
    return surface;
}

/// The first window pixel at which two surfaces of one format differ, as "x,y".
std::string firstDifference(const SDL_Surface& a, const SDL_Surface& b) {
    // Only the bytes of real pixels are compared; each row starts at its surface's own pitch, so
    // padding at a row's end cannot count as a difference.
    const int bytes = a.format->BytesPerPixel;
    for (int y = 0; y < a.h; ++y) {
        const auto* row_a = static_cast<const std::uint8_t*>(a.pixels) + y * a.pitch;
        const auto* row_b = static_cast<const std::uint8_t*>(b.pixels) + y * b.pitch;
        for (int x = 0; x < a.w; ++x) {
            if (std::memcmp(row_a + x * bytes, row_b + x * bytes, bytes) != 0) {
                return std::to_string(x) + "," + std::to_string(y);
            }
        }
    }
    return "";
}

/// The window pixels that differ between two surfaces of one format and lie in no band.
int changedOutsideBands(const SDL_Surface& before, const SDL_Surface& after,
                        const std::vector<SDL_Rect>& bands) {
    const int bytes = after.format->BytesPerPixel;
    int outside = 0;
    for (int y = 0; y < after.h; ++y) {
        for (int x = 0; x < after.w; ++x) {
            const int at = y * after.pitch + x * bytes;
            if (std::memcmp(static_cast<const std::uint8_t*>(before.pixels) + at,
                            static_cast<const std::uint8_t*>(after.pixels) + at, bytes) == 0) {
                continue;
            }
            const SDL_Point point{x, y};
            // Adds 1 when no band holds the point. With no bands at all, each changed pixel
            // counts.
            outside += std::none_of(bands.begin(), bands.end(), [&](const SDL_Rect& band) {
                return SDL_PointInRect(&point, &band) == SDL_TRUE;
            });
        }
    }
    return outside;
}

/// Scattered pixels, a few lines and boxes anywhere, some of them off the screen.
void scribble(Screen& screen, std::mt19937& random) {
    // From 20 before the first pixel to 19 past the last: for 640, -20 to 659. The drawing calls
    // thus meet the screen's edges too.
    auto coordinate = [&](int size) { return static_cast<int>(random() % (size + 40)) - 20; };
    for (int i = 0; i < 200; ++i) {
        screen.setPixel(coordinate(640), coordinate(480), static_cast<int>(random() % 16));
    }
    for (int i = 0; i < 3; ++i) {
        screen.drawLine(coordinate(640), coordinate(480), coordinate(640), coordinate(480),
                        static_cast<int>(random() % 16));
        const int x = coordinate(640);
        const int y = coordinate(480);
        screen.fillBox(x, y, x + static_cast<int>(random() % 60),
                       y + static_cast<int>(random() % 9), static_cast<int>(random() % 16));
    }
}

Surface copyOf(const SDL_Surface& surface) {
    Surface copy = makeSurface(surface.w, surface.h, surface.format->format);
    // One block copy is enough because both surfaces have the same width and format, hence the
    // same pitch.
    std::memcpy(copy->pixels, surface.pixels, static_cast<std::size_t>(surface.pitch) * surface.h);
    return copy;
}

struct WindowCase {
    int width;
    int height;
    Uint32 format;
};

// Paints one whole picture per case, then six rounds of partial updates on top of it, comparing
// the window after each with one drawn afresh by SDL.
TEST(WindowPicture, EveryWindowSizeAndPixelFormatShowsTheScreenExactly) {
    // Between them the cases cover factors 0, 1 and 2, windows one pixel off the screen's size,
    // extreme shapes, and pixels of 1, 2, 3 and 4 bytes.
    const WindowCase cases[] = {
        {640, 480, SDL_PIXELFORMAT_RGB888},   {1280, 960, SDL_PIXELFORMAT_RGB888},
        {1366, 384, SDL_PIXELFORMAT_RGB888},  {683, 384, SDL_PIXELFORMAT_ARGB8888},
        {639, 479, SDL_PIXELFORMAT_RGB888},   {641, 481, SDL_PIXELFORMAT_RGB888},
        {1279, 1000, SDL_PIXELFORMAT_RGB888}, {100, 100, SDL_PIXELFORMAT_RGB888},
        {1, 1, SDL_PIXELFORMAT_RGB888},       {2, 300, SDL_PIXELFORMAT_RGB888},
        {700, 520, SDL_PIXELFORMAT_RGB24},    {1300, 970, SDL_PIXELFORMAT_RGB565},
        {320, 240, SDL_PIXELFORMAT_INDEX8},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " " +
                     SDL_GetPixelFormatName(c.format));
        std::mt19937 random(7);
        auto screen = std::make_unique<Screen>();
        scribble(*screen, random);
        ChangedRows changes;
        screen->takeChanges(changes);
        Surface window = makeSurface(c.width, c.height, c.format);
        ASSERT_TRUE(window) << SDL_GetError();
        // Points into the window surface itself, so each paint lands directly in what the
        // comparisons read.
        const WindowPicture::Pixels pixels{static_cast<std::uint8_t*>(window->pixels),
                                           window->pitch};
        auto picture = std::make_unique<WindowPicture>();
        picture->layout(c.width, c.height, window->format->BytesPerPixel, coloursOf(*window));
        // True means the whole picture was painted, as after a new layout; the rounds below expect
        // false, an update in bands.
        EXPECT_TRUE(picture->paint(*screen, changes, pixels)) << "the first picture is whole";
        EXPECT_EQ(firstDifference(*window, *expected(*screen, c.width, c.height, c.format)), "");
        for (int round = 0; round < 6; ++round) {
            // Taken before the paint, since the band check needs the window as it was to find what
            // this round changed.
            const Surface before = copyOf(*window);
            scribble(*screen, random);
            screen->takeChanges(changes);
            EXPECT_FALSE(picture->paint(*screen, changes, pixels));
            // Stops at the first bad round: later paints build on this one, and would mostly
            // report the same wrong pixels again.
            ASSERT_EQ(firstDifference(*window, *expected(*screen, c.width, c.height, c.format)), "")
                << "round " << round;
            EXPECT_EQ(changedOutsideBands(*before, *window, picture->bands()), 0)
                << "round " << round;
            // Each band has to be non-empty and lie wholly inside the window, even though the
            // scribbles run off the screen.
            for (const SDL_Rect& band : picture->bands()) {
                EXPECT_TRUE(band.x >= 0 && band.y >= 0 && band.w > 0 && band.h > 0 &&
                            band.x + band.w <= c.width && band.y + band.h <= c.height);
            }
        }
    }
}

// Three rounds are painted with no window to write to, then one appears. Its first paint must show
// all of them, although by then the list of changes is empty.
TEST(WindowPicture, WhatChangedWithoutAWindowShowsInTheNextOne) {
    auto screen = std::make_unique<Screen>();
    auto picture = std::make_unique<WindowPicture>();
    ChangedRows changes;
    std::mt19937 random(11);
    for (int round = 0; round < 3; ++round) {
        scribble(*screen, random);
        screen->takeChanges(changes);
        // Empty pixels stand for having no window; the paint then reports no whole picture.
        EXPECT_FALSE(picture->paint(*screen, changes, {}));
    }
    Surface window = makeSurface(800, 600, SDL_PIXELFORMAT_RGB888);
    // Here the screen fits at factor 1, centred with its corner at 80,60.
    picture->layout(800, 600, 4, coloursOf(*window));
    screen->takeChanges(changes); // nothing changed since
    EXPECT_TRUE(picture->paint(*screen, changes,
                               {static_cast<std::uint8_t*>(window->pixels), window->pitch}));
    EXPECT_EQ(firstDifference(*window, *expected(*screen, 800, 600, SDL_PIXELFORMAT_RGB888)), "");
}

// The window has the screen's own size, so a band's numbers can be read as screen coordinates.
TEST(WindowPicture, NeighbouringChangesGoUpTogetherAndDistantOnesApart) {
    auto screen = std::make_unique<Screen>();
    Surface window = makeSurface(640, 480, SDL_PIXELFORMAT_RGB888);
    const WindowPicture::Pixels pixels{static_cast<std::uint8_t*>(window->pixels), window->pitch};
    auto picture = std::make_unique<WindowPicture>();
    picture->layout(640, 480, 4, coloursOf(*window));
    ChangedRows changes;
    screen->takeChanges(changes);
    // Gets the whole first picture out of the way, so that the bands checked below come from the
    // dots alone.
    picture->paint(*screen, changes, pixels);

    // A dot on each of 200 rows, wandering across the screen: one band.
    for (int y = 100; y < 300; ++y) {
        // Runs from x = 200 to x = 598, two columns further on each row, so no dot lies directly
        // below another.
        screen->setPixel(y * 2, y, 15);
    }
    screen->takeChanges(changes);
    picture->paint(*screen, changes, pixels);
    // Has to stop the test on failure, because the next lines index into the bands.
    ASSERT_EQ(picture->bands().size(), 1U);
    EXPECT_EQ(picture->bands()[0].y, 100);
    EXPECT_EQ(picture->bands()[0].h, 200);

    // Two dots in opposite corners: two rectangles of one pixel, not the whole screen.
    screen->setPixel(0, 0, 14);
    screen->setPixel(639, 479, 14);
    screen->takeChanges(changes);
    picture->paint(*screen, changes, pixels);
    ASSERT_EQ(picture->bands().size(), 2U);
    // A product of 1 means one pixel each, whichever corner comes first; a single rectangle around
    // both dots would hold 307200.
    EXPECT_EQ(picture->bands()[0].w * picture->bands()[0].h, 1);
    EXPECT_EQ(picture->bands()[1].w * picture->bands()[1].h, 1);
}

} // namespace
} // namespace tidepool::sdl
