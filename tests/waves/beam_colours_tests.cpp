// The colour bands of both rules, checked by the runs of equal colour they make.

#include "support/test_support.h"
#include "waves/beam_colours.h"

#include <gtest/gtest.h>

namespace tidepool::testing {
namespace {

// A run of columns of one colour, with both ends included.
struct Band {
    int first;
    int last;
    int colour;
};

/// The table filled for a width and rule, through the program's own operation.
ColumnTable coloursFor(Variant variant, std::int16_t width) {
    // The start values are not needed here: the colours are filled after setting nothing but the
    // width.
    ProgramRig rig(variant);
    rig.s().beamWidth = width;
    rig.program.computeBeamColours();
    return rig.s().beamColour;
}

// Checks that each band is a complete run: its columns have the colour and the columns just
// outside do not. The list may leave gaps, so a case can give the first few bands and the last
// one.
void expectBands(const ColumnTable& table, const std::vector<Band>& bands) {
    for (const Band& band : bands) {
        for (int i = band.first; i <= band.last; ++i) {
            EXPECT_EQ(table[static_cast<std::size_t>(i)], band.colour)
                << "column " << i << " of band " << band.first << "-" << band.last;
        }
        // Column 0 has no left neighbour and column 640 no right one, so a band that touches an
        // end of the table is checked on its inner side only.
        if (band.first > 0) {
            EXPECT_NE(table[static_cast<std::size_t>(band.first - 1)], band.colour) << band.first;
        }
        if (band.last < 640) {
            EXPECT_NE(table[static_cast<std::size_t>(band.last + 1)], band.colour) << band.last;
        }
    }
}

/// For every width: column m x width, a beam's right-hand edge, has colour 9 + (m mod 6),
/// and every colour lies within 9..highest.
void expectEveryWidthsBands(Variant variant, int highest) {
    for (std::int16_t width = 5; width <= 55; ++width) {
        const ColumnTable colours = coloursFor(variant, width);
        // Column 640 is part of the table, hence <=. At width 55 the last multiple is m = 11,
        // column 605, with colour 9 + 5 = 14.
        for (int m = 0; m * width <= 640; ++m) {
            ASSERT_EQ(colours[static_cast<std::size_t>(m * width)], 9 + m % 6) << width << " " << m;
        }
        for (const std::int16_t colour : colours) {
            ASSERT_GE(colour, 9);
            ASSERT_LE(colour, highest);
        }
    }
}

// The figures follow from column / width rounded to the nearest whole number, ties to even, then
// taken mod 6 and added to 9. At width 10, column 26 gives 2.6, so 3 and colour 12; column 635
// gives 63.5, so 64, which is 4 mod 6 and colour 13.
TEST(RoundedBands, EdgeFigures) {
    const std::vector<std::pair<std::int16_t, std::vector<Band>>> cases{
        {10,
         {{0, 5, 9},
          {6, 14, 10},
          {15, 25, 11},
          {26, 34, 12},
          {35, 45, 13},
          {46, 54, 14},
          {55, 65, 9},
          {66, 74, 10},
          {635, 640, 13}}},
        {11, {{0, 5, 9}, {6, 16, 10}, {17, 27, 11}, {28, 38, 12}, {633, 640, 13}}},
        {5, {{0, 2, 9}, {3, 7, 10}, {8, 12, 11}, {638, 640, 11}}},
        {6, {{0, 3, 9}, {4, 8, 10}, {9, 15, 11}, {640, 640, 14}}},
        {55, {{0, 27, 9}, {28, 82, 10}, {83, 137, 11}, {633, 640, 9}}},
    };
    for (const auto& [width, bands] : cases) {
        SCOPED_TRACE("width " + std::to_string(width));
        expectBands(coloursFor(Variant::tidepool, width), bands);
    }
}

TEST(RoundedBands, TiesGoToTheEvenBandAndMultiplesHaveTheirBeamsColour) {
    const ColumnTable table = coloursFor(Variant::tidepool, 10);
    // Columns 5, 15, 25 and 35 lie at 0.5, 1.5, 2.5 and 3.5 widths and round to 0, 2, 2 and 4.
    // Even bands thus get both their edge columns and are 11 wide, odd ones 9.
    EXPECT_EQ(table[5], 9);
    EXPECT_EQ(table[15], 11);
    EXPECT_EQ(table[25], 11);
    EXPECT_EQ(table[35], 13);
    expectEveryWidthsBands(Variant::tidepool, 14);
}

// Here the figures fit 9 + r / width rounded half to even, where r is the column mod 6 x width.
// The 9 is inside the rounding, so ties go to the even colour: column 5 gives 9.5 and so 10,
// column 15 gives 10.5 and also 10. Colour 15 appears just before r wraps: column 56 gives 14.6,
// while column 60 starts again at 9.
TEST(RemainderBands, EdgeFigures) {
    const std::vector<std::pair<std::int16_t, std::vector<Band>>> cases{
        {10,
         {{0, 4, 9},
          {5, 15, 10},
          {16, 24, 11},
          {25, 35, 12},
          {36, 44, 13},
          {45, 55, 14},
          {56, 59, 15},
          {60, 64, 9},
          {636, 640, 13}}},
        {11,
         {{0, 5, 9},
          {6, 16, 10},
          {17, 27, 11},
          {28, 38, 12},
          {39, 49, 13},
          {50, 60, 14},
          {61, 65, 15},
          {66, 71, 9}}},
        {5,
         {{0, 2, 9},
          {3, 7, 10},
          {8, 12, 11},
          {13, 17, 12},
          {18, 22, 13},
          {23, 27, 14},
          {28, 29, 15},
          {30, 32, 9}}},
    };
    for (const auto& [width, bands] : cases) {
        SCOPED_TRACE("width " + std::to_string(width));
        expectBands(coloursFor(Variant::tidepool2, width), bands);
    }
}

TEST(RemainderBands, RepeatEverySixtyColumnsAndDifferFromTheRoundedRuleIn104) {
    const ColumnTable second = coloursFor(Variant::tidepool2, 10);
    const ColumnTable first = coloursFor(Variant::tidepool, 10);
    int differing = 0;
    for (std::size_t i = 0; i < table_size; ++i) {
        differing += first[i] != second[i] ? 1 : 0;
        // The bound keeps the column one repeat further on inside the table.
        if (i + 60 < table_size) {
            EXPECT_EQ(second[i], second[i + 60]) << i;
        }
    }
    // In each 60 columns the rules differ at the six ties (5, 15, ... 55) and at 56 to 59, where
    // one has 9 and the other 15. Ten full repeats make 100, and columns 600 to 640 add the ties
    // at 605, 615, 625 and 635.
    EXPECT_EQ(differing, 104);
    expectEveryWidthsBands(Variant::tidepool2, 15);
}

} // namespace
} // namespace tidepool::testing
