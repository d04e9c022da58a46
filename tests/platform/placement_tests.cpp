// Where the picture goes in an area of device pixels, in both modes: the figures worked out
// by hand for the screens people have, and what must hold at every size.

#include "platform/placement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace tidepool {
namespace {

std::string shown(const Placement& p) {
    return std::to_string(p.width) + "x" + std::to_string(p.height) + "+" + std::to_string(p.x) +
           "+" + std::to_string(p.y) + " factor " + std::to_string(p.factor) +
           (p.shrinks ? " shrinks" : "");
}

TEST(Placement, CommonAreasInBothModes) {
    struct Case {
        int area_width;
        int area_height;
        ScaleMode mode;
        const char* expected;
    };
    constexpr auto sharp = ScaleMode::sharp;
    constexpr auto crisp = ScaleMode::crisp;
    const Case cases[] = {
        {640, 480, sharp, "640x480+0+0 factor 1"},
        {640, 480, crisp, "640x480+0+0 factor 1"},
        // Laptops: as tall as the screen, or today's whole factor in the middle.
        {1366, 768, sharp, "1024x768+171+0 factor 1"},
        {1366, 768, crisp, "640x480+363+144 factor 1"},
        {1280, 800, sharp, "1066x800+107+0 factor 1"},
        {1600, 900, sharp, "1200x900+200+0 factor 1"},
        {1920, 1080, sharp, "1440x1080+240+0 factor 2"},
        {1920, 1080, crisp, "1280x960+320+60 factor 2"},
        {3840, 2160, sharp, "2880x2160+480+0 factor 4"},
        {3840, 2160, crisp, "2560x1920+640+120 factor 4"},
        // Exactly a whole factor: both modes agree and nothing is smoothed.
        {1280, 960, sharp, "1280x960+0+0 factor 2"},
        {1280, 960, crisp, "1280x960+0+0 factor 2"},
        // Taller than 4 : 3 fills the width.
        {900, 700, sharp, "900x675+0+12 factor 1"},
        {900, 700, crisp, "640x480+130+110 factor 1"},
        {720, 540, sharp, "720x540+0+0 factor 1"},
        {720, 540, crisp, "640x480+40+30 factor 1"},
        {2000, 480, sharp, "640x480+680+0 factor 1"},
        // Smaller than the picture: shrunk in either mode.
        {390, 844, sharp, "390x292+0+276 factor 1 shrinks"},
        {390, 844, crisp, "390x292+0+276 factor 1 shrinks"},
        {640, 479, sharp, "638x479+1+0 factor 1 shrinks"},
        {639, 480, crisp, "639x479+0+0 factor 1 shrinks"},
        {1, 1, sharp, "1x1+0+0 factor 1 shrinks"},
        {1, 1000, sharp, "1x1+0+499 factor 1 shrinks"},
        {0, 480, sharp, "0x0+0+0 factor 1 shrinks"},
        {640, -5, crisp, "0x0+0+0 factor 1 shrinks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.area_width) + "x" + std::to_string(c.area_height) + " " +
                     std::string(scaleModeName(c.mode)));
        EXPECT_EQ(shown(placePicture(c.area_width, c.area_height, c.mode)), c.expected);
    }
}

TEST(Placement, SmoothedOnlyWhenTheSizeIsNotTheWholeFactor) {
    EXPECT_TRUE(placePicture(1366, 768, ScaleMode::sharp).smoothed());
    EXPECT_TRUE(placePicture(390, 844, ScaleMode::crisp).smoothed());
    EXPECT_FALSE(placePicture(1366, 768, ScaleMode::crisp).smoothed());
    EXPECT_FALSE(placePicture(1280, 960, ScaleMode::sharp).smoothed());
}

// At every size: inside the area and centred in it, 4 : 3 within a pixel, one side filling
// the area, the nearest-pixel stage no larger than the picture, crisp exactly the factor,
// and sharp never smaller than crisp.
TEST(Placement, HoldsAtEverySize) {
    for (int w = 1; w <= 2600; w += 7) {
        for (int h = 1; h <= 2000; h += 11) {
            const Placement sharp = placePicture(w, h, ScaleMode::sharp);
            const Placement crisp = placePicture(w, h, ScaleMode::crisp);
            for (const Placement& p : {sharp, crisp}) {
                ASSERT_GE(p.x, 0);
                ASSERT_GE(p.y, 0);
                ASSERT_LE(p.x + p.width, w);
                ASSERT_LE(p.y + p.height, h);
                ASSERT_LE(std::abs(2 * p.x + p.width - w), 1) << w << "x" << h;
                ASSERT_LE(std::abs(2 * p.y + p.height - h), 1) << w << "x" << h;
                ASSERT_GE(p.factor, 1);
                ASSERT_EQ(p.shrinks, w < 640 || h < 480) << w << "x" << h;
                if (!p.shrinks) {
                    ASSERT_LE(640 * p.factor, p.width);
                    ASSERT_LE(480 * p.factor, p.height);
                    ASSERT_EQ(p.factor, std::min(w / 640, h / 480));
                }
            }
            ASSERT_TRUE(sharp.width == w || sharp.height == h) << w << "x" << h;
            ASSERT_LE(std::abs(sharp.width * 3 - sharp.height * 4), 4) << w << "x" << h;
            ASSERT_GE(sharp.width, crisp.width);
            if (!crisp.shrinks) {
                ASSERT_EQ(crisp.width, 640 * crisp.factor);
                ASSERT_EQ(crisp.height, 480 * crisp.factor);
            }
        }
    }
}

TEST(Placement, ModeNames) {
    EXPECT_EQ(scaleModeNamed("sharp"), ScaleMode::sharp);
    EXPECT_EQ(scaleModeNamed("crisp"), ScaleMode::crisp);
    EXPECT_EQ(scaleModeNamed("Sharp"), std::nullopt);
    EXPECT_EQ(scaleModeNamed(""), std::nullopt);
    EXPECT_EQ(scaleModeName(ScaleMode::crisp), "crisp");
}

} // namespace
} // namespace tidepool
