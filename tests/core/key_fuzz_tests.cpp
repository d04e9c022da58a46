// Random key sequences: whatever is typed, the parameters stay in their ranges, nothing is
// drawn outside the band the waves can reach, and the waves keep their period.

#include "support/test_support.h"

#include <gtest/gtest.h>

#include "waves/wave_tables.h"

#include <random>

namespace tidepool::testing {
namespace {

class KeyFuzz : public ::testing::TestWithParam<Variant> {};

TEST_P(KeyFuzz, InvariantsHoldUnderRandomKeys) {
    const std::vector<std::string> names{"up",  "down", "left", "right", "+", "-",  "0",
                                         "1",   "2",    "3",    "enter", "a", "f1", "alt+n",
                                         "esc", "del",  "up",   "right", "+", "+"};
    std::mt19937 random(20261222);
    RunOptions options;
    for (std::int64_t frame = 1; frame <= 3000; ++frame) {
        if (random() % 3 == 0) {
            options.typed_at[frame] = keys(names[random() % names.size()]);
        }
    }
    ProgramRig rig(GetParam(), options);
    rig.startValues();
    for (int frame = 1; frame <= 3000; ++frame) {
        const std::pair lengths_before{rig.s().waveLength1, rig.s().waveLength2};
        rig.program.frame();
        const WaveState& s = rig.s();
        ASSERT_GE(s.beamWidth, 5) << frame;
        ASSERT_LE(s.beamWidth, 55) << frame;
        for (const float length : {s.waveLength1, s.waveLength2}) {
            ASSERT_GE(length, 5.0F) << frame;
            ASSERT_LE(length, 640.0F) << frame;
        }
        if (std::pair{s.waveLength1, s.waveLength2} == lengths_before && s.lastKey != "\r") {
            // No rebuild in this frame: column 0 continues the wave one fed period on.
            ASSERT_EQ(s.wave1[0], s.wave1[static_cast<std::size_t>(feedIndex(s.waveLength1)) + 1])
                << frame;
        }
        if (frame % 100 == 0) {
            const Screen& screen = rig.platform.screen();
            ASSERT_TRUE(blank(screen, 0, 0, 639, 39)) << frame;
            ASSERT_TRUE(blank(screen, 0, 441, 639, 479)) << frame;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, KeyFuzz, bothPrograms(), programName);

} // namespace
} // namespace tidepool::testing
