// The key commands: the reachable widths and wavelengths, the limits that beep, and what
// each command leaves on the screen.

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tidepool::testing {
namespace {

using namespace std::string_literals;

// gtest builds a new fixture for each test, so every test starts from one Variant's start values.
// The keys go straight to applyKey; frames run only where a test calls frame() itself.
class KeyCommands : public ::testing::TestWithParam<Variant> {
protected:
    KeyCommands() : rig(GetParam()) { rig.startValues(); }

    /// Applies a key as the frame cycle would; true when it was accepted (no beep began).
    bool press(const std::string& key) {
        const std::size_t changes = rig.speakerChanges().size();
        rig.s().lastKey = key;
        rig.program.applyKey();
        // A beep counts if the player is still busy or if the speaker has changed since the count
        // above, so one that had already ended within applyKey would be noticed too.
        const bool beeped =
            !rig.program.tonePlayer().idle() || rig.speakerChanges().size() != changes;
        // Let any beep finish so that every press starts from an idle player.
        while (!rig.program.tonePlayer().idle()) {
            rig.platform.waitTicks(1);
        }
        return !beeped;
    }
    /// Presses a key until it is refused; gives the accepted count and the values seen.
    template <typename Value>
    std::vector<Value> pressUntilRefused(const std::string& key, Value& field) {
        // The field must be a reference into the rig's state, because it is read again after each
        // accepted press. The start value is not in the list, and the last entry is the value at
        // which the key was refused.
        std::vector<Value> values;
        while (press(key)) {
            values.push_back(field);
            // Ends the loop after 101 values if a key is never refused, so that a lost limit fails
            // the comparison instead of hanging the test.
            if (values.size() > 100) {
                break;
            }
        }
        return values;
    }

    ProgramRig rig;
};

// The s suffix keeps the leading zero byte; as a plain literal, each arrow would become an empty
// string.
const std::string up = "\0H"s, down = "\0P"s, left = "\0K"s, right = "\0M"s, enter = "\r";

TEST_P(KeyCommands, PlusAndMinusStepThroughTheWidths) {
    const std::vector<std::int16_t> wider{11, 12, 13, 14, 15, 17, 19, 21, 23,
                                          25, 28, 31, 34, 37, 41, 45, 50, 55};
    EXPECT_EQ(pressUntilRefused("+", rig.s().beamWidth), wider);
    EXPECT_EQ(rig.s().beamWidth, 55) << "refused at 55";
    // This goes on from 55, where the loop above stopped, so the list runs back through the same
    // widths, passes the start width 10 and ends at 5.
    const std::vector<std::int16_t> narrower{50, 45, 41, 37, 34, 31, 28, 25, 23, 21, 19, 17,
                                             15, 14, 13, 12, 11, 10, 9,  8,  7,  6,  5};
    EXPECT_EQ(pressUntilRefused("-", rig.s().beamWidth), narrower);
    EXPECT_EQ(rig.s().beamWidth, 5);
}

struct WavelengthCase {
    const char* name;
    std::string key;
    bool first_wave;
    std::int16_t width;
    std::size_t accepted;
    float last;
};

// Growing multiplies by 1.1 and shrinking divides by it. Right goes from 185 to 638.67 in 13
// presses, and a 14th would give 702.5, beyond 640. Left stops at the beam width: at width 10 the
// next value after 10.60 would be 9.64, while width 5 allows seven more presses, down to 5.44.
TEST_P(KeyCommands, WavelengthPressesUpToTheirLimits) {
    const std::vector<WavelengthCase> cases{{"Right", right, false, 10, 13, 638.6703F},
                                            {"Up", up, true, 10, 15, 630.4034F},
                                            {"Left", left, false, 10, 30, 10.6021F},
                                            {"Left at width 5", left, false, 5, 37, 5.4405F},
                                            {"Down", down, true, 10, 28, 10.4648F}};
    for (const WavelengthCase& c : cases) {
        SCOPED_TRACE(c.name);
        rig.startValues();
        // Set after startValues(), which would put the width back to 10.
        rig.s().beamWidth = c.width;
        float& field = c.first_wave ? rig.s().waveLength1 : rig.s().waveLength2;
        const std::vector<float> values = pressUntilRefused(c.key, field);
        // An assertion, because back() below needs at least one value.
        ASSERT_EQ(values.size(), c.accepted);
        EXPECT_NEAR(values.back(), c.last, 5e-4);
        EXPECT_EQ(field, values.back()) << "the refused press changed nothing";
    }
}

TEST_P(KeyCommands, RightStepsAreRoundedToSingles) {
    ASSERT_TRUE(press(right));
    EXPECT_EQ(rig.s().waveLength2, 203.5F);
    ASSERT_TRUE(press(right));
    // 203.5 is exact in binary and is compared exactly above; 223.85 and 246.235 are not, hence
    // the tolerance.
    EXPECT_NEAR(rig.s().waveLength2, 223.85, 1e-4);
    ASSERT_TRUE(press(right));
    EXPECT_NEAR(rig.s().waveLength2, 246.235, 1e-4);
}

// The lower limit binds only shrinking: 12 / 1.1 lies below the width 34 and is refused, yet
// growing to 13.2 is accepted although that is still below 34.
TEST_P(KeyCommands, AWavelengthBelowTheWidthRefusesShrinking) {
    rig.s().waveLength2 = 12.0F;
    rig.s().beamWidth = 34;
    EXPECT_FALSE(press(left));
    EXPECT_EQ(rig.s().waveLength2, 12.0F);
    EXPECT_TRUE(press(right));
}

TEST_P(KeyCommands, EnterRestoresTheStartValuesAndRebuilds) {
    ProgramRig fresh(GetParam());
    fresh.startValues();
    press("+");
    press(up);
    press(left);
    press("3");
    // Frames move the wave tables on, so they match those of the fresh rig afterwards only if
    // Enter builds them anew.
    for (int frame = 0; frame < 20; ++frame) {
        rig.program.frame();
    }
    press(enter);
    EXPECT_EQ(rig.s().waveLength2, 185.0F);
    EXPECT_EQ(rig.s().waveLength1, 150.91351F);
    EXPECT_EQ(rig.s().beamWidth, 10);
    EXPECT_EQ(rig.s().drawMode, "");
    EXPECT_EQ(rig.s().wave1, fresh.s().wave1);
    EXPECT_EQ(rig.s().wave2, fresh.s().wave2);
    EXPECT_EQ(rig.s().beamColour, fresh.s().beamColour);
}

TEST_P(KeyCommands, ARefusedCommandLeavesPictureAndWavesAlone) {
    rig.program.frame();
    rig.program.frame();
    rig.s().beamWidth = 55;
    const ColumnTable wave1 = rig.s().wave1;
    const auto pixels = rig.platform.screen().pixels();
    EXPECT_FALSE(press("+"));
    EXPECT_EQ(rig.s().wave1, wave1);
    EXPECT_EQ(rig.platform.screen().pixels(), pixels);
}

TEST_P(KeyCommands, OtherKeysSelectTheDrawingAndClearTheScreen) {
    // The second "1" checks that choosing the current drawing again still clears the screen. In
    // "\0001" the octal escape takes three digits, which leaves a zero byte followed by the
    // character 1.
    const std::vector<std::string> others{"0", "4", "a", "\x1b", "\0;"s, "1", "1", " ", "\0001"s};
    for (const std::string& key : others) {
        rig.platform.screen().setPixel(100, 100, 14);
        EXPECT_TRUE(press(key));
        EXPECT_EQ(rig.s().drawMode, key);
        EXPECT_EQ(rig.platform.screen().pixel(100, 100), 0) << "cleared for key " << key;
    }
}

TEST_P(KeyCommands, WidthChangesRecolourAndClear) {
    rig.platform.screen().setPixel(100, 100, 14);
    ASSERT_TRUE(press("+"));
    EXPECT_EQ(rig.platform.screen().pixel(100, 100), 0);
    EXPECT_EQ(rig.s().beamColour[11], 10) << "bands of width 11";
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, KeyCommands, bothPrograms(), programName);

} // namespace
} // namespace tidepool::testing
