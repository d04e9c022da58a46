// The GIF recorder fed directly with pictures and their moments: what each frame stores
// and how long it lasts.

#include "platform/record/gif_recording.h"
#include "support/files_and_processes.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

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
        EXPECT_FALSE(frame.transparent);
        EXPECT_EQ(animation.pictureAfter(i), shown[i]) << "the picture after frame " << i;
    }
    EXPECT_EQ(animation.frames[1].delay_cs, 20) << "lasts past the picture that changed nothing";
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
