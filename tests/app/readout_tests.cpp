// The readout outside the picture, from the program's state after headless runs.

#include "app/readout.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace tidepool::testing {
namespace {

TEST(Readout, TellsTheWavelengthsBeamDrawingAndPaceAsTheStateHoldsThem) {
    struct Case {
        const char* keys;
        int fps;
        const char* text;
    };
    // Each arrow scales one wavelength by 1.1: up takes 150.9 to 166.0, and two downs give 150.9 /
    // 1.21 = 124.7. Left and right do the same to 185.0. A rate of 0 reads as unpaced, q falls
    // back to dots, and enter brings the starting values back.
    const Case cases[] = {
        {"x", 60, "tidepool \u2014 wave 1: 150.9  wave 2: 185.0  beam 10  dots  60 fps"},
        {"x up right", 60, "tidepool \u2014 wave 1: 166.0  wave 2: 203.5  beam 10  dots  60 fps"},
        {"x down down left", 30,
         "tidepool \u2014 wave 1: 124.7  wave 2: 168.2  beam 10  dots  30 fps"},
        {"x + + 1", 60, "tidepool \u2014 wave 1: 150.9  wave 2: 185.0  beam 12  lines  60 fps"},
        {"x - 2", 60,
         "tidepool \u2014 wave 1: 150.9  wave 2: 185.0  beam 9  chained beams  60 fps"},
        {"x 3", 0,
         "tidepool \u2014 wave 1: 150.9  wave 2: 185.0  beam 10  zero-based beams  unpaced"},
        {"x 3 q", 60, "tidepool \u2014 wave 1: 150.9  wave 2: 185.0  beam 10  dots  60 fps"},
        {"x up 2 enter", 60, "tidepool \u2014 wave 1: 150.9  wave 2: 185.0  beam 10  dots  60 fps"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        RunOptions options = typing(c.keys);
        options.fps = c.fps;
        // Keys are taken one per frame, so ten frames are enough for the longest case, which has
        // four.
        options.frames = 10;
        const RunResult run = runHeadless(Variant::tidepool, options);
        EXPECT_EQ(run.platform->readout(), c.text);
    }
}

// The final text alone would look the same if the readout were rebuilt in each of the 100 frames;
// the count of three is what shows it is not.
TEST(Readout, IsMadeOnlyWhenItsValuesChange) {
    RunOptions options = typing("x");
    options.typed_at[5] = keys("1");
    options.typed_at[40] = keys("up");
    options.frames = 100;
    const RunResult run = runHeadless(Variant::tidepool2, options);
    EXPECT_EQ(run.platform->readout(),
              "tidepool2 \u2014 wave 1: 166.0  wave 2: 185.0  beam 10  lines  60 fps");
    // Dots at frame 1, lines from frame 5, the longer wave from frame 40.
    EXPECT_EQ(run.platform->readoutsShown(), 3);
}

TEST(Readout, IsJustTheNameOnTheTitleScreen) {
    EXPECT_EQ(readoutText("tidepool2", ReadoutValues{}), "tidepool2");
    RunOptions options;
    // No key is typed, so the title would wait on; the limit of two seconds ends the run.
    options.seconds_ns = 2'000'000'000;
    const RunResult run = runHeadless(Variant::tidepool, options);
    EXPECT_EQ(run.platform->readoutsShown(), 0) << "nothing while the title waits for a key";
}

} // namespace
} // namespace tidepool::testing
