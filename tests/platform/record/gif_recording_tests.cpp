// The GIF recorder fed directly with pictures and their moments: what each frame stores
// and how long it lasts.

#include "platform/record/gif_recording.h"
#include "support/files_and_processes.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <stdexcept>
#include <vector>

namespace tidepool::testing {
namespace {

constexpr std::int64_t ms = 1'000'000;

/// Shows a picture: `changes` as the screen reports them since the last one.
void show(GifRecording& gif, Screen& screen, std::int64_t moment_ns) {
    ChangedRows changes;
    screen.takeChanges(changes);
    gif.pictureShown(screen, changes, moment_ns);
}

TEST(GifRecording, DelaysFollowThePicturesMomentsAndAddUpToTheLength) {
    struct Case {
        const char* what;
        std::int64_t start_ns;
        std::vector<std::int64_t> moments_ns; ///< each one a picture that differs
        std::int64_t end_ns;
        std::vector<int> delays_cs;
        int past_the_end_cs = 0; ///< a last picture lasts the shortest delay
    };
    const std::int64_t sixtieth = 1000 * ms / 60;
    const std::vector<Case> cases{
        {"steady frames of 4/100 s", 0, {0, 40 * ms, 80 * ms}, 120 * ms, {4, 4, 4}},
        // At 60 a second the moments round to 0, 2, 3, 5, 7, 8 and 10 hundredths; a
        // picture less than 2/100 s after the frame before it is shown with that frame.
        {"sixty a second",
         0,
         {0, sixtieth, 2 * sixtieth, 3 * sixtieth, 4 * sixtieth, 5 * sixtieth},
         6 * sixtieth,
         {2, 3, 2, 3}},
        {"a picture held by a beep", 0, {0, 40 * ms, 540 * ms}, 600 * ms, {4, 50, 6}},
        {"halves round up", 0, {0, 15 * ms}, 35 * ms, {2, 2}},
        // Nothing comes after the last picture to show it with: it lasts the shortest delay.
        {"ends 1/100 s after a picture", 0, {0, 40 * ms}, 50 * ms, {4, 2}, 1},
        {"ends with a picture", 0, {0, 40 * ms}, 40 * ms, {4, 2}, 2},
        {"stopped at once", 300 * ms, {300 * ms}, 300 * ms, {2}, 2},
        {"started later", 1000 * ms, {1000 * ms, 1500 * ms}, 2000 * ms, {50, 50}},
        // One frame carries at most 655.35 s; a longer hold goes on in further frames.
        {"held for 700 s", 0, {0}, 700'000 * ms, {65'535, 4'465}},
        // ... none of them shorter than the shortest delay, which a viewer would stretch.
        {"held for 655.36 s", 0, {0}, 655'360 * ms, {65'534, 2}},
        {"held for 655.37 s", 0, {0}, 655'370 * ms, {65'535, 2}},
        {"held for twice 655.35 s and 1/100", 0, {0}, 1'310'710 * ms, {65'535, 65'534, 2}},
        {"held for 655.36 s, then a picture", 0, {0, 655'360 * ms}, 655'400 * ms, {65'534, 2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = tempPath("delays.gif");
        {
            GifRecording gif(path, c.start_ns);
            Screen screen;
            int x = 0;
            for (const std::int64_t moment : c.moments_ns) {
                screen.setPixel(x++, 7, 12);
                show(gif, screen, moment);
            }
            gif.finish(screen, 0, c.end_ns);
        }
        const GifAnimation animation = readGif(path);
        std::vector<int> delays;
        for (const auto& frame : animation.frames) {
            delays.push_back(frame.delay_cs);
        }
        EXPECT_EQ(delays, c.delays_cs);
        EXPECT_EQ(animation.totalDelayCs(),
                  (c.end_ns - c.start_ns + 5 * ms) / (10 * ms) + c.past_the_end_cs);
    }
}

TEST(GifRecording, EachFrameStoresOnlyThePixelsThatDiffer) {
    const std::string path = tempPath("areas.gif");
    Screen screen;
    std::vector<std::vector<std::uint8_t>> shown;
    {
        GifRecording gif(path);
        screen.fillBox(100, 100, 199, 149, 4);
        show(gif, screen, 0);
        shown.emplace_back(screen.pixels().begin(), screen.pixels().end());
        // Whole rows are reported changed, but only two pixels really differ.
        screen.fillBox(0, 20, 639, 30, 0);
        screen.setPixel(10, 20, 9);
        screen.setPixel(30, 25, 14);
        show(gif, screen, 100 * ms);
        shown.emplace_back(screen.pixels().begin(), screen.pixels().end());
        // Rows reported changed with no pixel different: no frame.
        screen.setPixel(30, 25, 14);
        show(gif, screen, 200 * ms);
        screen.setPixel(639, 479, 15);
        show(gif, screen, 300 * ms);
        shown.emplace_back(screen.pixels().begin(), screen.pixels().end());
        gif.finish(screen, 0, 400 * ms);
    }
    const GifAnimation animation = readGif(path);
    ASSERT_EQ(animation.frames.size(), 3U);
    EXPECT_EQ(animation.width, 640);
    EXPECT_EQ(animation.height, 480);
    EXPECT_TRUE(animation.loops);
    ASSERT_EQ(animation.palette.size(), 48U);
    EXPECT_EQ(std::vector(animation.palette.begin() + 3 * 14, animation.palette.begin() + 45),
              (std::vector<std::uint8_t>{255, 255, 85}))
        << "colour 14 is yellow";
    struct Area {
        int left, top, width, height;
    };
    const Area areas[] = {{0, 0, 640, 480}, {10, 20, 21, 6}, {639, 479, 1, 1}};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& frame = animation.frames[i];
        EXPECT_EQ(frame.left, areas[i].left) << i;
        EXPECT_EQ(frame.top, areas[i].top) << i;
        EXPECT_EQ(frame.width, areas[i].width) << i;
        EXPECT_EQ(frame.height, areas[i].height) << i;
        EXPECT_EQ(frame.disposal, 1) << "left in place";
        EXPECT_EQ(animation.pictureAfter(i), shown[i]) << "the picture after frame " << i;
    }
    EXPECT_EQ(animation.frames[1].delay_cs, 20) << "lasts past the picture that changed nothing";
}

/// Records the pictures `draw` makes, one every 40 ms from the blank screen; returns them
/// and the animation read back.
struct Recorded {
    std::vector<std::vector<std::uint8_t>> shown;
    GifAnimation animation;
};
Recorded record(int pictures, const std::function<void(int, Screen&)>& draw) {
    const std::string path = tempPath("pictures.gif");
    Recorded recorded;
    {
        GifRecording gif(path);
        Screen screen;
        for (int i = 0; i < pictures; ++i) {
            draw(i, screen);
            show(gif, screen, i * 40 * ms);
            recorded.shown.emplace_back(screen.pixels().begin(), screen.pixels().end());
        }
        gif.finish(screen, 0, pictures * 40 * ms);
    }
    recorded.animation = readGif(path);
    return recorded;
}

TEST(GifRecording, EveryPictureReadBackIsThePictureShown) {
    struct Case {
        const char* what;
        std::function<void(int, Screen&)> draw;
    };
    std::mt19937 random(16);
    const auto colour = [&random](int below) {
        return static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, below - 1)(random));
    };
    const auto noise = [&](Screen& screen, int colours) {
        for (int y = 0; y < Screen::height_px; ++y) {
            for (int x = 0; x < Screen::width_px; ++x) {
                screen.setPixel(x, y, colour(colours));
            }
        }
    };
    const auto scatter = [&](Screen& screen, int count, int colours) {
        for (int n = 0; n < count; ++n) {
            screen.setPixel(colour(Screen::width_px), colour(Screen::height_px), colour(colours));
        }
    };
    const std::vector<Case> cases{
        // Codes of every length, and a code table filled and cleared many times a frame.
        {"noise over the whole screen", [&](int, Screen& screen) { noise(screen, 16); }},
        // Most of each frame left as it was, in runs of every colour.
        {"a few pixels changed on noise",
         [&](int i, Screen& screen) {
             if (i == 0) {
                 noise(screen, 16);
             } else {
                 scatter(screen, 300, 15);
             }
         }},
        // No index left over for the pixels that stay.
        {"changes in all sixteen colours",
         [&](int i, Screen& screen) {
             if (i == 0) {
                 noise(screen, 4);
             }
             scatter(screen, 2000, 16);
         }},
        // Runs far longer than any string in the table, across rows.
        {"long runs of one colour",
         [&](int i, Screen& screen) {
             screen.fillBox(0, 0, Screen::width_px - 1, Screen::height_px - 1,
                            static_cast<std::uint8_t>(i % 3));
             for (int band = 0; band < 20; ++band) {
                 const int x = (band * 37 + i * 11) % 600;
                 screen.fillBox(x, band * 24, x + 30 + i, band * 24 + 10,
                                static_cast<std::uint8_t>(8 + band % 8));
             }
         }},
        // Waves that move on over a background that stays: the kind of frame transparency
        // packs best.
        {"bands that move",
         [&](int i, Screen& screen) {
             for (int x = 0; x < Screen::width_px; ++x) {
                 const int top = 200 + (x * 3 + i * 17) % 97;
                 screen.fillBox(x, 100, x, top, static_cast<std::uint8_t>(9 + (x / 40) % 6));
                 screen.fillBox(x, top + 1, x, 400, 0);
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Recorded recorded = record(6, c.draw);
        ASSERT_EQ(recorded.animation.frames.size(), recorded.shown.size());
        for (std::size_t i = 0; i < recorded.shown.size(); ++i) {
            EXPECT_EQ(recorded.animation.pictureAfter(i), recorded.shown[i]) << "picture " << i;
            EXPECT_EQ(recorded.animation.frames[i].delay_cs, 4) << "picture " << i;
        }
    }
}

TEST(GifRecording, PixelsThatStayAreWrittenTransparentWhenThatPacksSmaller) {
    // On noise that stays, a few changed pixels: the rest of their rectangle is written in
    // one index that none of them uses, and the frame packs to a fraction of its pixels.
    const Recorded noisy = record(2, [](int i, Screen& screen) {
        if (i == 0) {
            std::mt19937 random(7);
            for (int y = 0; y < Screen::height_px; ++y) {
                for (int x = 0; x < Screen::width_px; ++x) {
                    screen.setPixel(x, y, static_cast<std::uint8_t>(random() % 16));
                }
            }
        } else {
            screen.setPixel(3, 2, 5);
            screen.setPixel(630, 470, 5);
        }
    });
    ASSERT_EQ(noisy.animation.frames.size(), 2U);
    const auto& frame = noisy.animation.frames[1];
    EXPECT_FALSE(noisy.animation.frames[0].transparent >= 0) << "the first frame is whole";
    ASSERT_GE(frame.transparent, 0);
    EXPECT_NE(frame.transparent, 5);
    const auto transparent =
        std::count(frame.pixels.begin(), frame.pixels.end(), frame.transparent);
    EXPECT_EQ(static_cast<std::size_t>(transparent), frame.pixels.size() - 2);
    EXPECT_EQ(noisy.animation.pictureAfter(1), noisy.shown[1]);

    // On a blank screen the pixels as they are pack as well: no transparent index.
    const Recorded blank = record(2, [](int i, Screen& screen) {
        if (i == 1) {
            screen.setPixel(3, 2, 5);
        }
    });
    ASSERT_EQ(blank.animation.frames.size(), 2U);
    EXPECT_EQ(blank.animation.frames[1].transparent, -1);
}

TEST(GifRecording, AFrameCoversOnlyWhatDiffersFromTheFrameBefore) {
    // Pictures too close to show alone are shown together; what one of them changed and
    // the next changed back is no part of the frame.
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> second_pixels; ///< changed back in the third
        std::pair<int, int> third_pixel;
        int left, top, width, height;
    };
    const Case cases[] = {
        {"one pixel changed back", {{5, 5}}, {100, 90}, 100, 90, 1, 1},
        {"all changed back but the corner", {{5, 5}, {600, 400}}, {320, 240}, 320, 240, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = tempPath("together.gif");
        Screen screen;
        std::vector<std::uint8_t> last;
        {
            GifRecording gif(path);
            show(gif, screen, 0);
            for (const auto& [x, y] : c.second_pixels) {
                screen.setPixel(x, y, 12);
            }
            show(gif, screen, 40 * ms);
            for (const auto& [x, y] : c.second_pixels) {
                screen.setPixel(x, y, 0);
            }
            screen.setPixel(c.third_pixel.first, c.third_pixel.second, 3);
            show(gif, screen, 45 * ms);
            last.assign(screen.pixels().begin(), screen.pixels().end());
            gif.finish(screen, 0, 80 * ms);
        }
        const GifAnimation animation = readGif(path);
        ASSERT_EQ(animation.frames.size(), 2U);
        const auto& frame = animation.frames[1];
        EXPECT_EQ(frame.left, c.left);
        EXPECT_EQ(frame.top, c.top);
        EXPECT_EQ(frame.width, c.width);
        EXPECT_EQ(frame.height, c.height);
        EXPECT_EQ(frame.delay_cs, 4);
        EXPECT_EQ(animation.pictureAfter(1), last);
    }
}

TEST(GifRecording, AFileThatCannotBeWrittenIsReportedWithItsPath) {
    const std::string path = tempPath("no-such-folder/x.gif");
    try {
        GifRecording gif(path);
        FAIL() << "no error";
    } catch (const std::runtime_error& failure) {
        EXPECT_NE(std::string(failure.what()).find(path), std::string::npos) << failure.what();
    }
}

} // namespace
} // namespace tidepool::testing
