// The window's copy of the screen, without a display: after every picture, each pixel of
// a window of any size, pixel format and scaling holds what SDL itself writes for the
// screen pixel that nearest-pixel scaling puts there, or smoothed the average of the screen
// pixels it covers (black outside the picture), and the bands sent cover every window
// pixel that changed.

#include "platform/pc/palette.h"
#include "platform/sdl/desktop_process.h"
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

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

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

std::array<std::uint32_t, 16> coloursOf(const SDL_Surface& surface) {
    std::array<std::uint32_t, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i] = SDL_MapRGB(surface.format, defaultPalette[i].r, defaultPalette[i].g,
                                defaultPalette[i].b);
    }
    return colours;
}

/// Whether the window smooths: a size that is no whole factor, in a format of byte channels.
bool smooths(const Placement& place, Uint32 format) {
    return place.smoothed() && SDL_BYTESPERPIXEL(format) >= 3;
}

/// What the window should show (expectedWindow), with the picture where the placement rule
/// (tested on its own) puts it. SDL writes the pixels.
Surface expected(const Screen& screen, int width, int height, Uint32 format, ScaleMode mode) {
    Surface surface = makeSurface(width, height, format);
    const Placement place = placePicture(width, height, mode);
    const testing::RgbImage rgb = testing::expectedWindow(
        [&](int x, int y) {
            const Rgb c = defaultPalette[screen.pixel(x, y)];
            return unsigned{c.r} << 16 | unsigned{c.g} << 8 | c.b;
        },
        width, height, place, smooths(place, format));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned c = rgb.rgbAt(x, y);
            SDL_Rect pixel{x, y, 1, 1};
            SDL_FillRect(surface.get(), &pixel,
                         SDL_MapRGB(surface->format, static_cast<Uint8>(c >> 16),
                                    static_cast<Uint8>(c >> 8), static_cast<Uint8>(c)));
        }
    }
    return surface;
}

/// The first window pixel at which two surfaces of one format differ by more than
/// `tolerance` in a colour channel, as "x,y".
std::string firstDifference(const SDL_Surface& a, const SDL_Surface& b, int tolerance = 0) {
    const int bytes = a.format->BytesPerPixel;
    for (int y = 0; y < a.h; ++y) {
        const auto* row_a = static_cast<const std::uint8_t*>(a.pixels) + y * a.pitch;
        const auto* row_b = static_cast<const std::uint8_t*>(b.pixels) + y * b.pitch;
        for (int x = 0; x < a.w; ++x) {
            if (std::memcmp(row_a + x * bytes, row_b + x * bytes, bytes) == 0) {
                continue;
            }
            Uint32 value_a = 0;
            Uint32 value_b = 0;
            std::memcpy(&value_a, row_a + x * bytes, bytes);
            std::memcpy(&value_b, row_b + x * bytes, bytes);
            Uint8 ca[3];
            Uint8 cb[3];
            SDL_GetRGB(value_a, a.format, &ca[0], &ca[1], &ca[2]);
            SDL_GetRGB(value_b, b.format, &cb[0], &cb[1], &cb[2]);
            for (int i = 0; i < 3; ++i) {
                if (std::abs(ca[i] - cb[i]) > tolerance) {
                    return std::to_string(x) + "," + std::to_string(y);
                }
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
            outside += std::none_of(bands.begin(), bands.end(), [&](const SDL_Rect& band) {
                return SDL_PointInRect(&point, &band) == SDL_TRUE;
            });
        }
    }
    return outside;
}

/// Scattered pixels, a few lines and boxes anywhere, some of them off the screen.
void scribble(Screen& screen, std::mt19937& random) {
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
    std::memcpy(copy->pixels, surface.pixels, static_cast<std::size_t>(surface.pitch) * surface.h);
    return copy;
}

struct WindowCase {
    int width;
    int height;
    Uint32 format;
    ScaleMode mode;
};

TEST(WindowPicture, EveryWindowSizePixelFormatAndScalingShowsTheScreenExactly) {
    constexpr auto crisp = ScaleMode::crisp;
    constexpr auto sharp = ScaleMode::sharp;
    const WindowCase cases[] = {
        {640, 480, SDL_PIXELFORMAT_RGB888, crisp},   {1280, 960, SDL_PIXELFORMAT_RGB888, crisp},
        {1366, 384, SDL_PIXELFORMAT_RGB888, crisp},  {683, 384, SDL_PIXELFORMAT_ARGB8888, crisp},
        {639, 479, SDL_PIXELFORMAT_RGB888, crisp},   {641, 481, SDL_PIXELFORMAT_RGB888, crisp},
        {1279, 1000, SDL_PIXELFORMAT_RGB888, crisp}, {100, 100, SDL_PIXELFORMAT_RGB888, crisp},
        {1, 1, SDL_PIXELFORMAT_RGB888, crisp},       {2, 300, SDL_PIXELFORMAT_RGB888, crisp},
        {700, 520, SDL_PIXELFORMAT_RGB24, crisp},    {1300, 970, SDL_PIXELFORMAT_RGB565, crisp},
        {320, 240, SDL_PIXELFORMAT_INDEX8, crisp},   {1366, 768, SDL_PIXELFORMAT_RGB888, crisp},
        {1366, 768, SDL_PIXELFORMAT_RGB888, sharp},  {1920, 1080, SDL_PIXELFORMAT_ARGB8888, sharp},
        {1280, 800, SDL_PIXELFORMAT_RGB24, sharp},   {900, 700, SDL_PIXELFORMAT_RGB888, sharp},
        {641, 481, SDL_PIXELFORMAT_RGB888, sharp},   {1280, 960, SDL_PIXELFORMAT_RGB888, sharp},
        {1300, 970, SDL_PIXELFORMAT_RGB565, sharp},  {320, 240, SDL_PIXELFORMAT_INDEX8, sharp},
        {683, 384, SDL_PIXELFORMAT_RGB888, sharp},   {1, 1, SDL_PIXELFORMAT_RGB888, sharp},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " " +
                     SDL_GetPixelFormatName(c.format) + " " + std::string(scaleModeName(c.mode)));
        // Mixing rounds twice, across and down: within one step of a channel.
        const int tolerance = smooths(placePicture(c.width, c.height, c.mode), c.format) ? 1 : 0;
        std::mt19937 random(7);
        auto screen = std::make_unique<Screen>();
        scribble(*screen, random);
        ChangedRows changes;
        screen->takeChanges(changes);
        Surface window = makeSurface(c.width, c.height, c.format);
        ASSERT_TRUE(window) << SDL_GetError();
        const WindowPicture::Pixels pixels{static_cast<std::uint8_t*>(window->pixels),
                                           window->pitch};
        auto picture = std::make_unique<WindowPicture>();
        picture->layout(c.width, c.height, window->format->BytesPerPixel, coloursOf(*window),
                        c.mode, true);
        EXPECT_TRUE(picture->paint(*screen, changes, pixels)) << "the first picture is whole";
        EXPECT_EQ(firstDifference(*window, *expected(*screen, c.width, c.height, c.format, c.mode),
                                  tolerance),
                  "");
        for (int round = 0; round < 6; ++round) {
            const Surface before = copyOf(*window);
            scribble(*screen, random);
            screen->takeChanges(changes);
            // Only shrunk to a few pixels is a frame of scattered changes cheaper whole.
            const bool whole = picture->paint(*screen, changes, pixels);
            const Placement place = placePicture(c.width, c.height, c.mode);
            EXPECT_EQ(whole, place.width * place.height < 64) << "round " << round;
            ASSERT_EQ(firstDifference(*window,
                                      *expected(*screen, c.width, c.height, c.format, c.mode),
                                      tolerance),
                      "")
                << "round " << round;
            if (!whole) {
                EXPECT_EQ(changedOutsideBands(*before, *window, picture->bands()), 0)
                    << "round " << round;
            }
            for (const SDL_Rect& band : picture->bands()) {
                EXPECT_TRUE(band.x >= 0 && band.y >= 0 && band.w > 0 && band.h > 0 &&
                            band.x + band.w <= c.width && band.y + band.h <= c.height);
            }
        }
    }
}

/// The red channel of a window pixel.
int redAt(const SDL_Surface& surface, int x, int y) {
    Uint32 value = 0;
    std::memcpy(&value,
                static_cast<const std::uint8_t*>(surface.pixels) + y * surface.pitch +
                    x * surface.format->BytesPerPixel,
                surface.format->BytesPerPixel);
    Uint8 r = 0;
    Uint8 g = 0;
    Uint8 b = 0;
    SDL_GetRGB(value, surface.format, &r, &g, &b);
    return r;
}

// Sharp on the screens people have: one-pixel lines, white on black and black on white,
// each keep a window pixel at least half their own colour, and an edge between black and
// white softens into one window pixel at most.
TEST(WindowPicture, SharpKeepsEveryOnePixelLineAndSoftensAnEdgeByOnePixelAtMost) {
    for (const auto& [width, height] :
         {std::pair{1366, 768}, std::pair{1920, 1080}, std::pair{1280, 800}, std::pair{641, 481}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        for (const bool across : {true, false}) {
            SCOPED_TRACE(across ? "lines across" : "lines down");
            auto screen = std::make_unique<Screen>();
            // Lines one pixel apart in the first half, one edge in the middle of the second.
            for (int y = 0; y < 480; ++y) {
                for (int x = 0; x < 640; ++x) {
                    const int along = across ? x : y;
                    const int other = across ? y : x;
                    const int size = across ? 640 : 480;
                    const bool white =
                        other < (across ? 240 : 320) ? along % 2 == 0 : along >= size / 2;
                    screen->setPixel(x, y, white ? 15 : 0);
                }
            }
            ChangedRows changes;
            screen->takeChanges(changes);
            Surface window = makeSurface(width, height, SDL_PIXELFORMAT_RGB888);
            auto picture = std::make_unique<WindowPicture>();
            picture->layout(width, height, 4, coloursOf(*window), ScaleMode::sharp, true);
            picture->paint(*screen, changes,
                           {static_cast<std::uint8_t*>(window->pixels), window->pitch});
            const Placement place = picture->placement();
            ASSERT_TRUE(picture->smoothed());
            const int length = across ? place.width : place.height;
            const int size = across ? 640 : 480;
            auto at = [&](int along, int other) {
                return across ? redAt(*window, place.x + along, place.y + other)
                              : redAt(*window, place.x + other, place.y + along);
            };
            const int lines = (across ? place.height : place.width) / 4;
            const int edges = (across ? place.height : place.width) * 3 / 4;
            for (int c = 0; c < size; ++c) {
                const int from = c * length / size;
                const int to = ((c + 1) * length + size - 1) / size - 1;
                int best = c % 2 == 0 ? 0 : 255;
                for (int p = from; p <= to; ++p) {
                    best = c % 2 == 0 ? std::max(best, at(p, lines)) : std::min(best, at(p, lines));
                }
                ASSERT_TRUE(c % 2 == 0 ? best >= 128 : best <= 127) << "line " << c << ": " << best;
            }
            int between = 0;
            for (int p = 0; p < length; ++p) {
                const int red = at(p, edges);
                between += red != 0 && red != 255;
            }
            EXPECT_LE(between, 1);
        }
    }
}

TEST(WindowPicture, WhatChangedWithoutAWindowShowsInTheNextOne) {
    auto screen = std::make_unique<Screen>();
    auto picture = std::make_unique<WindowPicture>();
    ChangedRows changes;
    std::mt19937 random(11);
    for (int round = 0; round < 3; ++round) {
        scribble(*screen, random);
        screen->takeChanges(changes);
        EXPECT_FALSE(picture->paint(*screen, changes, {}));
    }
    Surface window = makeSurface(800, 600, SDL_PIXELFORMAT_RGB888);
    picture->layout(800, 600, 4, coloursOf(*window), ScaleMode::crisp, true);
    screen->takeChanges(changes); // nothing changed since
    EXPECT_TRUE(picture->paint(*screen, changes,
                               {static_cast<std::uint8_t*>(window->pixels), window->pitch}));
    EXPECT_EQ(firstDifference(
                  *window, *expected(*screen, 800, 600, SDL_PIXELFORMAT_RGB888, ScaleMode::crisp)),
              "");
}

TEST(WindowPicture, NeighbouringChangesGoUpTogetherAndDistantOnesApart) {
    auto screen = std::make_unique<Screen>();
    Surface window = makeSurface(640, 480, SDL_PIXELFORMAT_RGB888);
    const WindowPicture::Pixels pixels{static_cast<std::uint8_t*>(window->pixels), window->pitch};
    auto picture = std::make_unique<WindowPicture>();
    picture->layout(640, 480, 4, coloursOf(*window), ScaleMode::sharp, true);
    ChangedRows changes;
    screen->takeChanges(changes);
    picture->paint(*screen, changes, pixels);

    // A dot on each of 200 rows, wandering across the screen: one band.
    for (int y = 100; y < 300; ++y) {
        screen->setPixel(y * 2, y, 15);
    }
    screen->takeChanges(changes);
    picture->paint(*screen, changes, pixels);
    ASSERT_EQ(picture->bands().size(), 1U);
    EXPECT_EQ(picture->bands()[0].y, 100);
    EXPECT_EQ(picture->bands()[0].h, 200);

    // Two dots in opposite corners: two rectangles of one pixel, not the whole screen.
    screen->setPixel(0, 0, 14);
    screen->setPixel(639, 479, 14);
    screen->takeChanges(changes);
    picture->paint(*screen, changes, pixels);
    ASSERT_EQ(picture->bands().size(), 2U);
    EXPECT_EQ(picture->bands()[0].w * picture->bands()[0].h, 1);
    EXPECT_EQ(picture->bands()[1].w * picture->bands()[1].h, 1);
}

TEST(WindowPicture, ShrunkFarAFrameOfManyChangesIsPaintedWholeNotRemixedRunByRun) {
    // In a tiny window each window pixel mixes hundreds of screen pixels: remixing them for
    // every changed run costs many times the whole picture, and a slow machine falls behind.
    auto screen = std::make_unique<Screen>();
    for (const auto& [width, height] : {std::pair{1, 1}, std::pair{8, 6}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        Surface window = makeSurface(width, height, SDL_PIXELFORMAT_RGB888);
        const WindowPicture::Pixels pixels{static_cast<std::uint8_t*>(window->pixels),
                                           window->pitch};
        auto picture = std::make_unique<WindowPicture>();
        picture->layout(width, height, 4, coloursOf(*window), ScaleMode::sharp, true);
        ChangedRows changes;
        screen->takeChanges(changes);
        picture->paint(*screen, changes, pixels);

        // One dot: a run of its own.
        screen->setPixel(320, 240, 9);
        screen->takeChanges(changes);
        EXPECT_FALSE(picture->paint(*screen, changes, pixels));
        EXPECT_EQ(picture->bands().size(), 1U);

        // A wave of dots, one on every row: the whole picture once.
        for (int y = 0; y < Screen::height_px; ++y) {
            screen->setPixel((y * 7) % Screen::width_px, y, 1 + y % 15);
        }
        screen->takeChanges(changes);
        EXPECT_TRUE(picture->paint(*screen, changes, pixels));
        EXPECT_EQ(firstDifference(
                      *window,
                      *expected(*screen, width, height, SDL_PIXELFORMAT_RGB888, ScaleMode::sharp),
                      1),
                  "");
    }
}

} // namespace
} // namespace tidepool::sdl
