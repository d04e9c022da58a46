// The checker that the fuzzing of keys and the soak rely on: it must name a pixel of a
// colour that may not be there, wherever in a changed row it lies.

#include "support/running_invariants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tidepool::testing {
namespace {

/// A colour that no beam has at the start values.
int colourOfNoBeam(const WaveState& s) {
    for (int colour = 1; colour < 16; ++colour) {
        if (std::find(s.beamColour.begin(), s.beamColour.end(), colour) == s.beamColour.end()) {
            return colour;
        }
    }
    return -1;
}

struct Stray {
    const char* where;
    int x;
    int y;
    bool beam_colour; // one of the beams' colours, allowed only in the waves' rows
    std::vector<std::pair<int, int>> also_changed; // pixels set to 0 beside it, in its row
};

TEST(RunningInvariants, NameAStrayPixelWhereverItLiesInAChangedRow) {
    const std::vector<Stray> strays{
        {"above the waves, alone in its row", 5, 20, true, {}},
        {"below the waves, at the end of a wide row", 637, 470, true, {{0, 470}}},
        {"above the waves, the last of 8 pixels", 207, 10, true, {{200, 10}, {215, 10}}},
        {"in the waves' rows, a colour of no beam", 104, 41, false, {{96, 41}, {300, 41}}},
    };
    for (const Stray& stray : strays) {
        RunningProgram running(Variant::tidepool, RunOptions{});
        RunningInvariants invariants(running);
        Screen& screen = running.platform.screen();
        const int colour = stray.beam_colour ? running.program.state().beamColour[320]
                                             : colourOfNoBeam(running.program.state());
        ASSERT_GT(colour, 0) << stray.where;

        invariants.before();
        running.program.frame();
        EXPECT_EQ(invariants.after(), "") << stray.where << ": the program alone breaks nothing";

        invariants.before();
        for (const auto& [x, y] : stray.also_changed) {
            screen.setPixel(x, y, 0);
        }
        screen.setPixel(stray.x, stray.y, colour);
        running.program.frame();
        ASSERT_EQ(screen.pixel(stray.x, stray.y), colour)
            << stray.where << ": the frame drew on it";
        EXPECT_EQ(invariants.after(), "colour " + std::to_string(colour) + " at " +
                                          std::to_string(stray.x) + "," + std::to_string(stray.y))
            << stray.where;
    }
}

} // namespace
} // namespace tidepool::testing
