// The frame cycle: the shift and feed of both waves, one key per frame, and the end.

#include "support/test_support.h"

#include <gtest/gtest.h>

namespace tidepool::testing {
namespace {

TEST(FrameCycle, FirstFrameFeedsColumnZeroFromOnePeriodFurther) {
    ProgramRig rig;
    rig.startValues();
    // Copies, because the frame shifts the program's own tables and the old samples are needed for
    // comparison.
    const ColumnTable wave1 = rig.s().wave1;
    const ColumnTable wave2 = rig.s().wave2;
    rig.program.frame();
    // Wave 1 has length 150.9, so the feed is column 150 (149.9 rounded): 100 x sin(300 pi /
    // 150.9) is about -3.7, stored as -4. Wave 2 takes column 184 of 185, about -3.4, stored as
    // -3.
    EXPECT_EQ(rig.s().wave1[0], -4);
    EXPECT_EQ(rig.s().wave2[0], -3);
    EXPECT_EQ(rig.s().wave1[1], 0);
    EXPECT_EQ(rig.s().wave2[1], 0);
    for (std::size_t i = 1; i < table_size; ++i) {
        EXPECT_EQ(rig.s().wave1[i], wave1[i - 1]) << i;
        EXPECT_EQ(rig.s().wave2[i], wave2[i - 1]) << i;
    }
    EXPECT_EQ(rig.s().prevWave1, rig.s().wave1);
}

TEST(FrameCycle, ColumnZeroAlwaysRepeatsTheColumnOnePeriodToTheRight) {
    ProgramRig rig;
    rig.startValues();
    for (int frame = 0; frame < 700; ++frame) {
        rig.program.frame();
        // The feed is read before the shift: column 150 has moved to 151 by the time it is
        // compared, and column 184 to 185.
        EXPECT_EQ(rig.s().wave1[0], rig.s().wave1[151]);
        EXPECT_EQ(rig.s().wave2[0], rig.s().wave2[185]);
    }
}

TEST(FrameCycle, AfterRightTheFedWaveRepeatsEvery203Columns) {
    ProgramRig rig(Variant::tidepool, typing("right"));
    rig.startValues();
    rig.program.frame();
    // The exact value matters: 203.5 - 1 = 202.5 is a tie and rounds to the even 202, which the
    // shift moves to 203. Rounding up would make the period 204.
    ASSERT_EQ(rig.s().waveLength2, 203.5F);
    // Enough frames for fed samples to fill all 640 columns of the screen, replacing the ones the
    // command built.
    for (int frame = 0; frame < 640; ++frame) {
        rig.program.frame();
    }
    for (std::size_t i = 0; i + 203 < table_size; ++i) {
        ASSERT_EQ(rig.s().wave2[i], rig.s().wave2[i + 203]) << i;
    }
}

TEST(FrameCycle, RebuiltTablesAreShownUnshiftedInTheFrameOfTheCommand) {
    ProgramRig rig(Variant::tidepool, typingAt(3, "up"));
    rig.startValues();
    for (int frame = 0; frame < 3; ++frame) {
        rig.program.frame();
    }
    EXPECT_EQ(rig.s().wave1[0], 0);
    EXPECT_EQ(rig.s().wave2[0], 0);
    // 100 x sin(6 pi / 185) is about 10.2, so column 3 holds 10 only if the table was rebuilt and
    // not yet shifted.
    EXPECT_EQ(rig.s().wave2[3], 10) << "wave 2 restarted too";
    rig.program.frame();
    EXPECT_EQ(rig.s().wave2[4], 10) << "and moves on from the next frame";
}

TEST(FrameCycle, KeysTypedTogetherApplyOnePerFrameInOrder) {
    ProgramRig rig(Variant::tidepool, typing("1 + 2"));
    rig.startValues();
    rig.program.frame();
    EXPECT_EQ(rig.s().drawMode, "1");
    // The plus is already waiting but must not act until the next frame.
    EXPECT_EQ(rig.s().beamWidth, 10);
    rig.program.frame();
    EXPECT_EQ(rig.s().beamWidth, 11);
    EXPECT_EQ(rig.s().drawMode, "1");
    rig.program.frame();
    EXPECT_EQ(rig.s().drawMode, "2");
}

TEST(FrameCycle, SpaceEndsTheProgramAfterItsFrameIsDrawnAsDots) {
    ProgramRig rig(Variant::tidepool, typing("3 space"));
    rig.startValues();
    // This frame takes the 3, so the next one has to switch from beams to dots as well as end.
    rig.program.frame();
    try {
        rig.program.frame();
        FAIL() << "the frame of SPACE ends the program";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.exit_status, 0);
    }
    EXPECT_EQ(rig.s().drawMode, " ");
    EXPECT_EQ(rig.s().prevWave1, rig.s().wave1) << "the frame was remembered";
    // Drawn as dots on the cleared screen: one dot per column 1..639, none in column 0.
    const Screen& screen = rig.platform.screen();
    EXPECT_TRUE(blank(screen, 0, 0, 0, 479));
    for (int x = 1; x < 640; ++x) {
        // Of 480 rows, 479 in colour 0 leave exactly one lit pixel.
        EXPECT_EQ(rowsWithColour(screen, x, 0).size(), 479U) << x;
    }
}

} // namespace
} // namespace tidepool::testing
