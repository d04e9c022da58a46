// The wave tables: their samples with the start-up wavelengths, the feed index and the
// rebuild after a wavelength change.

#include "support/test_support.h"
#include "waves/wave_tables.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <set>

namespace tidepool::testing {
namespace {

// GoogleTest builds a new fixture for each test, so a test may change the rig's state without
// affecting the others.
class WaveTables : public ::testing::Test {
protected:
    WaveTables() { rig.startValues(); }
    ProgramRig rig;
    /// The first column from which the table holds `value` for `count` columns in a row.
    static std::pair<int, int> firstRun(const ColumnTable& table, int value) {
        for (int i = 0; i < table_size; ++i) {
            if (table[static_cast<std::size_t>(i)] == value) {
                // The run is extended to its last equal column, and the pair returned is its first
                // and last column, both included: 36 and 40 for the first crest of wave 1.
                int last = i;
                while (last + 1 < table_size &&
                       table[static_cast<std::size_t>(last + 1)] == value) {
                    ++last;
                }
                return {i, last};
            }
        }
        // No column has the value; -1 cannot be mistaken for a column.
        return {-1, -1};
    }
};

TEST_F(WaveTables, StartValuesAreTheSinglesNearestToTheirFigures) {
    EXPECT_EQ(rig.s().pi, 3.1415927F);
    // Comparing the bits pins the exact single, the one nearest to 150.91351.
    EXPECT_EQ(__builtin_bit_cast(std::uint32_t, rig.s().waveLength1), 0x4316E9DCU);
    EXPECT_EQ(rig.s().waveLength2, 185.0F);
    EXPECT_EQ(rig.s().beamWidth, 10);
    EXPECT_EQ(rig.s().drawMode, "");
}

TEST_F(WaveTables, StartUpSamples) {
    // Each sample is 100 x sin(2 x pi x column / wavelength), rounded. Column 1 of wave 1 gives
    // 100 x sin(0.0416) = 4.16, so 4; with wavelength 185 it gives 3.40, so 3.
    const std::vector<int> wave1_start{0, 4, 8, 12, 17, 21, 25, 29};
    const std::vector<int> wave2_start{0, 3, 7, 10, 14, 17, 20, 24};
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(rig.s().wave1[i], wave1_start[i]) << "wave1 column " << i;
        EXPECT_EQ(rig.s().wave2[i], wave2_start[i]) << "wave2 column " << i;
    }
    EXPECT_EQ(rig.s().wave1[640], 100);
    EXPECT_EQ(rig.s().wave2[640], 25);
    // Column 150 is the last before wave 1 completes its period of 150.91, so the sample is just
    // below zero; column 184 is the same for wave 2.
    EXPECT_EQ(rig.s().wave1[150], -4);
    EXPECT_EQ(rig.s().wave2[184], -3);
}

TEST_F(WaveTables, PeaksAndZeros) {
    // A sample rounds to 100 where the sine is at least 0.995, within about 5.7 degrees of the
    // crest. For wave 1 that is 37.73 plus or minus 2.4 columns, so 36 to 40.
    EXPECT_EQ(firstRun(rig.s().wave1, 100), std::pair(36, 40));
    EXPECT_EQ(firstRun(rig.s().wave1, -100), std::pair(111, 115));
    EXPECT_EQ(firstRun(rig.s().wave2, 100), std::pair(44, 49));
    EXPECT_EQ(firstRun(rig.s().wave2, -100), std::pair(136, 141));
    std::vector<int> zeros;
    for (int i = 0; i < table_size; ++i) {
        if (rig.s().wave2[static_cast<std::size_t>(i)] == 0) {
            zeros.push_back(i);
        }
    }
    // Only whole periods give a 0. The crossings halfway, such as 92.5, fall between two columns,
    // whose samples round to 2 and -2.
    EXPECT_EQ(zeros, (std::vector<int>{0, 185, 370, 555}));
}

TEST_F(WaveTables, EverySampleWithinAmplitudeAndPreviousEqualsCurrent) {
    for (int i = 0; i < table_size; ++i) {
        const auto c = static_cast<std::size_t>(i);
        EXPECT_LE(std::abs(rig.s().wave1[c]), 100);
        EXPECT_LE(std::abs(rig.s().wave2[c]), 100);
    }
    EXPECT_EQ(rig.s().prevWave1, rig.s().wave1);
    EXPECT_EQ(rig.s().prevWave2, rig.s().wave2);
    EXPECT_EQ(rig.s().column, 641) << "the shared index is left one past the end";
}

/// Every wavelength the keys can reach from the start values: the arrows grow and shrink
/// wave 1 with the narrowest beams, which refuse the fewest shrinks.
std::set<float> reachableWaveLengths() {
    ProgramRig rig;
    rig.startValues();
    // Both start lengths are tried as wave 1's, so the search also covers what the arrows make of
    // 185.
    std::set<float> reached{rig.s().waveLength1, rig.s().waveLength2};
    std::vector<float> frontier(reached.begin(), reached.end());
    while (!frontier.empty()) {
        const float length = frontier.back();
        frontier.pop_back();
        for (const char* key : {"up", "down"}) {
            // Length, width and key are set anew before each press, because the press before may
            // have changed them.
            rig.s().waveLength1 = length;
            rig.s().beamWidth = 5;
            rig.s().lastKey = keys(key).front().key;
            rig.program.applyKey();
            // A length joins the frontier only when first seen. A refused arrow leaves the length
            // as it was, already in the set, so it adds nothing and the search can end.
            if (reached.insert(rig.s().waveLength1).second) {
                frontier.push_back(rig.s().waveLength1);
            }
        }
    }
    return reached;
}

TEST(WaveSample, EqualsTheSixtyFourBitSineAtEveryReachableWaveLengthAndColumn) {
    const std::set<float> lengths = reachableWaveLengths();
    // Guards against a search that stops early and leaves the loop below with next to nothing to
    // compare.
    ASSERT_GT(lengths.size(), 40U);
    EXPECT_GE(*lengths.begin(), 5.0F);
    EXPECT_LE(*lengths.rbegin(), 640.0F);
    const float pi = 3.1415927F;
    for (const float length : lengths) {
        for (int column = 0; column < table_size; ++column) {
            // The angle uses the program's single-precision pi, widened, not a closer value. Only
            // the arithmetic after that is done in long double, so a difference points to the sine
            // or the rounding.
            const long double angle = static_cast<long double>(2 * column) *
                                      static_cast<long double>(pi) /
                                      static_cast<long double>(length);
            const auto expected = static_cast<std::int16_t>(std::rint(std::sin(angle) * 100.0L));
            ASSERT_EQ(waveSample(column, length, pi), expected)
                << "wavelength " << length << " column " << column;
        }
    }
}

TEST(FeedIndex, IsOnePeriodMinusOneColumnRoundedHalfToEven) {
    // The 1 is subtracted before rounding, as the two ties show: 203.5 becomes 202.5 and rounds to
    // 202, while 204.5 becomes 203.5 and rounds to 204.
    const std::vector<std::pair<float, int>> cases{{185.0F, 184}, {150.91351F, 150}, {5.0F, 4},
                                                   {640.0F, 639}, {203.5F, 202},     {204.5F, 204}};
    for (const auto& [length, index] : cases) {
        EXPECT_EQ(feedIndex(length), index) << "wavelength " << length;
    }
}

TEST_F(WaveTables, RebuildRestartsBothWavesAtPhaseZeroAndClearsTheScreen) {
    for (int frame = 0; frame < 30; ++frame) {
        rig.program.frame();
    }
    // The frames must have moved wave 2 off phase zero, or its match with a fresh table below
    // would not show a restart.
    ASSERT_NE(rig.s().wave2[0], 0);
    const ColumnTable wave2_at_start = [] {
        ProgramRig fresh;
        fresh.startValues();
        return fresh.s().wave2;
    }();
    rig.s().waveLength1 = 100.0F; // only wave 1 changes
    // A mark that the rebuild has to wipe: no frame runs between here and the check that the pixel
    // is 0.
    rig.platform.screen().setPixel(5, 5, 12);
    rig.program.computeWaveTables();
    EXPECT_EQ(rig.s().wave2, wave2_at_start);
    EXPECT_EQ(rig.s().wave1[0], 0);
    EXPECT_EQ(rig.s().wave1[25], 100); // a quarter of the new period
    EXPECT_EQ(rig.s().prevWave1, rig.s().wave1);
    EXPECT_EQ(rig.platform.screen().pixel(5, 5), 0);
}

} // namespace
} // namespace tidepool::testing
