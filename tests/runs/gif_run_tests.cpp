// Whole headless runs recorded with --gif, read back with giflib: the frames are the
// pictures of the run, and their delays its time.

#include "support/files_and_processes.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tidepool::testing {
namespace {

std::vector<int> delaysOf(const GifAnimation& animation) {
    std::vector<int> delays;
    for (const auto& frame : animation.frames) {
        delays.push_back(frame.delay_cs);
    }
    return delays;
}

GifAnimation recorded(const char* binary, std::vector<std::string> args) {
    const std::string path = tempPath("run.gif");
    args.insert(args.end(), {"--headless", "--gif", path});
    const ProcessResult result = runBinary(binary, args);
    EXPECT_EQ(result.status, 0) << result.err;
    return readGif(path);
}

TEST(GifRun, TheLastFramesAreThePngsOfTheSameFramesInEveryDrawing) {
    struct Case {
        const char* binary;
        const char* keys;
    };
    const Case cases[] = {
        {TIDEPOOL_BIN, "x"}, {TIDEPOOL_BIN, "x 1"}, {TIDEPOOL2_BIN, "x 2"}, {TIDEPOOL_BIN, "x 3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // At 25 frames a second every frame of the waves is a frame of the GIF.
        std::vector<std::string> args{"--type", c.keys, "--fps", "25", "--frames", "30"};
        const std::vector<int> shots{10, 20, 30};
        for (const int frame : shots) {
            args.insert(args.end(),
                        {"--shot-at", std::to_string(frame) + ":" +
                                          tempPath("shot" + std::to_string(frame) + ".png")});
        }
        const GifAnimation animation = recorded(c.binary, args);
        ASSERT_GT(animation.frames.size(), 30U);
        const std::size_t last = animation.frames.size() - 1;
        for (const int frame : shots) {
            const IndexedImage png = readPng(tempPath("shot" + std::to_string(frame) + ".png"));
            EXPECT_EQ(animation.palette, png.palette);
            EXPECT_EQ(animation.pictureAfter(last - static_cast<std::size_t>(30 - frame)),
                      png.pixels)
                << "frame " << frame;
        }
    }
}

TEST(GifRun, EachFrameOfTheWavesAddsOneFrameOfItsTime) {
    const auto shorter = recorded(TIDEPOOL_BIN, {"--type", "x", "--fps", "25", "--frames", "30"});
    const auto longer = recorded(TIDEPOOL_BIN, {"--type", "x", "--fps", "25", "--frames", "40"});
    ASSERT_EQ(longer.frames.size(), shorter.frames.size() + 10);
    const std::vector<int> delays = delaysOf(longer);
    EXPECT_EQ(std::vector(delays.end() - 11, delays.end() - 1), std::vector<int>(10, 4));
}

TEST(GifRun, TheDelaysAddUpToTheRunAtAnyPace) {
    for (const char* fps : {"60", "25", "7"}) {
        SCOPED_TRACE(fps);
        const auto animation =
            recorded(TIDEPOOL_BIN, {"--type", "x", "--fps", fps, "--seconds", "6.5"});
        // A last picture shown less than 2/100 s before the end lasts 2/100 s.
        EXPECT_GE(animation.totalDelayCs(), 650);
        EXPECT_LE(animation.totalDelayCs(), 652);
        EXPECT_GT(animation.frames.size(), 30U);
        // The title's frames and every frame after it, the last one too.
        for (std::size_t i = 0; i < animation.frames.size(); ++i) {
            EXPECT_GE(animation.frames[i].delay_cs, 2) << "frame " << i;
        }
    }
}

TEST(GifRun, AFrameHeldByABeepIsHeldInTheGif) {
    // The second program holds the frame of a refused command for its beep (54.9 ms); the
    // sixth "-" from width 10 is refused. The picture before it lasts that much longer.
    const auto plain = delaysOf(
        recorded(TIDEPOOL2_BIN, {"--type", "x - - - - - 1", "--fps", "25", "--seconds", "4"}));
    const auto beep = delaysOf(
        recorded(TIDEPOOL2_BIN, {"--type", "x - - - - - -", "--fps", "25", "--seconds", "4"}));
    std::size_t held = 0;
    while (held < plain.size() && held < beep.size() && plain[held] == beep[held]) {
        ++held;
    }
    ASSERT_LT(held + 2, beep.size());
    EXPECT_EQ(plain[held], 4);
    EXPECT_GE(beep[held] - plain[held], 5);
    EXPECT_LE(beep[held] - plain[held], 6);
    EXPECT_EQ(std::vector(beep.begin() + static_cast<std::ptrdiff_t>(held) + 1, beep.end() - 1),
              std::vector<int>(beep.size() - held - 2, 4))
        << "the frames after the beep keep their pace";
    int total = 0;
    for (const int delay : beep) {
        total += delay;
    }
    EXPECT_EQ(total, 400);
}

TEST(GifRun, AGifThatCannotBeWrittenIsRefusedBeforeTheRunWithItsPath) {
    const std::string path = tempPath("no-such-folder/run.gif");
    const ProcessResult result =
        runBinary(TIDEPOOL_BIN, {"--headless", "--frames", "1", "--gif", path});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(path), std::string::npos) << result.err;
}

} // namespace
} // namespace tidepool::testing
