// The four drawings, judged by what lands on the screen.

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <set>

namespace tidepool::testing {
namespace {

using namespace std::string_literals;

// One stretch of a single colour on a row; first and last are both inclusive, so a one-pixel run
// has first equal to last. The defaulted equality lets a test compare a whole run at once.
struct Band {
    int first;
    int last;
    int colour;
    bool operator==(const Band&) const = default;
};

// Each test gets a fresh rig with the start values, overwrites the wave samples it cares about,
// calls draw() and then reads the pixels. Samples are offsets from row 240 and rows grow
// downwards, so a negative sum lies above the zero line.
class Renderer : public ::testing::Test {
protected:
    Renderer() { rig.startValues(); }

    /// Draws the current tables in a mode on a blank screen, as the first frame after a
    /// clear does.
    const Screen& draw(const std::string& mode, std::int16_t width = 10) {
        rig.s().drawMode = mode;
        rig.s().beamWidth = width;
        // Needs the width set above: the colour at a beam's right-hand edge depends on how many
        // widths fit before it.
        rig.program.computeBeamColours();
        rig.s().prevWave1 = rig.s().wave1;
        rig.s().prevWave2 = rig.s().wave2;
        rig.platform.screen().clear();
        rig.program.drawWaves();
        // This is the rig's own screen, not a copy, so the next draw() overwrites what an earlier
        // reference shows.
        return rig.platform.screen();
    }
    int row(int i) const {
        const auto c = static_cast<std::size_t>(i);
        return 240 + rig.s().wave1[c] + rig.s().wave2[c];
    }
    /// The columns that hold anything but colour 0.
    std::set<int> drawnColumns(const Screen& screen) const {
        std::set<int> columns;
        for (int x = 0; x < Screen::width_px; ++x) {
            if (!blank(screen, x, 0, x, Screen::height_px - 1)) {
                columns.insert(x);
            }
        }
        return columns;
    }
    /// The horizontal runs of one colour along a row.
    static std::vector<Band> runsOnRow(const Screen& screen, int y);

    ProgramRig rig;
};

std::vector<Band> Renderer::runsOnRow(const Screen& screen, int y) {
    std::vector<Band> runs;
    for (int x = 0; x < Screen::width_px; ++x) {
        const int colour = screen.pixel(x, y);
        if (colour == 0) {
            continue;
        }
        // The column check keeps two runs of one colour apart when colour 0 lies between them,
        // since skipped pixels leave no entry.
        if (!runs.empty() && runs.back().last == x - 1 && runs.back().colour == colour) {
            runs.back().last = x;
        } else {
            runs.push_back({x, x, colour});
        }
    }
    return runs;
}

TEST_F(Renderer, DotsOnePerColumnFromColumnOneInTheColumnsBand) {
    // "\0001"s is two characters, a NUL and then '1', because an octal escape takes at most three
    // digits. It must draw dots, although plain "1" draws lines.
    for (const std::string& mode : {""s, "0"s, "7"s, " "s, "\0001"s, "\0002"s, "\0;"s}) {
        const Screen& screen = draw(mode);
        EXPECT_TRUE(blank(screen, 0, 0, 0, 479)) << "column 0 never gets a dot";
        for (int x = 1; x < 640; ++x) {
            const std::vector<int> rows = rowsWithColour(screen, x, rig.s().beamColour[x]);
            ASSERT_EQ(rows, std::vector<int>{row(x)}) << "mode '" << mode << "' column " << x;
            ASSERT_EQ(columnColours(screen, x).size(), 2U);
        }
    }
}

TEST_F(Renderer, LinesJoinNeighbouringSamplesAndStopAtTheEdge) {
    rig.s().wave1.fill(0);
    rig.s().wave2.fill(0);
    rig.s().wave1[0] = -50;   // a steep first segment from row 190 to 240
    // Index 640 is one past the last column: the waves hold a sample there for the right end of
    // the last segment.
    rig.s().wave1[640] = 100; // the last segment heads down to row 340 beyond the edge
    const Screen& screen = draw("1");
    EXPECT_EQ(rowsWithColour(screen, 0, 9).front(), 190) << "the first segment starts at column 0";
    EXPECT_EQ(rowsWithColour(screen, 639, rig.s().beamColour[639]), std::vector<int>{240})
        << "only the left end of the last segment is drawn";
    for (int x = 0; x < 640; ++x) {
        EXPECT_FALSE(blank(screen, x, 0, x, 479)) << "gap at column " << x;
    }
}

TEST_F(Renderer, BeamsCountAndEndAsTheWidthDivides) {
    struct Case {
        std::int16_t width;
        int last_drawn;
    };
    for (const std::string& mode : {"2"s, "3"s}) {
        // The last beam ends at the largest multiple of the width within 640: 58 * 11 = 638 and 49
        // * 13 = 637. Widths 10 and 5 divide evenly and would end at 640, so the edge cuts them to
        // 639.
        for (const Case c : {Case{10, 639}, Case{11, 638}, Case{13, 637}, Case{5, 639}}) {
            SCOPED_TRACE(mode + " width " + std::to_string(c.width));
            rig.s().wave1.fill(30);
            rig.s().wave2.fill(0);
            const Screen& screen = draw(mode, c.width);
            const std::set<int> columns = drawnColumns(screen);
            EXPECT_EQ(*columns.begin(), 0);
            EXPECT_EQ(*columns.rbegin(), c.last_drawn);
            // With the first and last columns checked above, this count proves there is no gap
            // between them.
            EXPECT_EQ(columns.size(), static_cast<std::size_t>(c.last_drawn + 1));
            // Every beam is one box of its right-hand edge's colour; neighbours share a column.
            const std::vector<Band> runs = runsOnRow(screen, 270);
            ASSERT_EQ(runs.size(), static_cast<std::size_t>(640 / c.width));
            for (std::size_t m = 1; m <= runs.size(); ++m) {
                // The colours cycle through 10 to 14 and then 9, so beam 6 gives 9 + 0. Neighbours
                // always differ, which keeps their runs from merging in the count above.
                EXPECT_EQ(runs[m - 1].colour, 9 + static_cast<int>(m % 6)) << "beam " << m;
            }
        }
    }
}

TEST_F(Renderer, BeamColoursRunFromTen) {
    const Screen& screen = draw("3");
    // Looks 5 columns into a beam of width 10, away from the edges it shares with its neighbours,
    // and returns the first lit colour from the top, or 0 if there is none.
    const auto colourOfBeam = [&](int left) {
        for (int y = 40; y <= 440; ++y) {
            if (screen.pixel(left + 5, y) != 0) {
                return static_cast<int>(screen.pixel(left + 5, y));
            }
        }
        return 0;
    };
    EXPECT_EQ(colourOfBeam(0), 10);
    // Left edge 50 is beam 6, the first to wrap round to 9.
    EXPECT_EQ(colourOfBeam(50), 9);
}

TEST_F(Renderer, ZeroBasedBeamsReachFromRow240ToTheirSample) {
    rig.s().wave1.fill(0);
    rig.s().wave2.fill(0);
    rig.s().wave1[10] = -60; // beam 1 above the zero line
    rig.s().wave1[20] = 45;  // beam 2 below it
    rig.s().wave2[20] = 5;
    const Screen& screen = draw("3");
    // Column 5 is inside beam 1, whose sample is at its right edge, index 10: 240 - 60 = 180. Beam
    // 2 adds both waves: 240 + 45 + 5 = 290.
    EXPECT_EQ(rowsWithColour(screen, 5, 10).front(), 180);
    EXPECT_EQ(rowsWithColour(screen, 5, 10).back(), 240);
    EXPECT_EQ(rowsWithColour(screen, 15, 11).front(), 240);
    EXPECT_EQ(rowsWithColour(screen, 15, 11).back(), 290);
    EXPECT_EQ(rowsWithColour(screen, 35, 13), std::vector<int>{240}) << "a sum of 0 is a strip";
}

TEST_F(Renderer, ChainedBeamsSpanTheirTwoSamples) {
    rig.s().wave1.fill(20);
    rig.s().wave2.fill(0);
    // Only sample 10 differs, so beam 1 runs from row 260 at column 0 to row 220 at column 10, and
    // beam 3 has equal ends.
    rig.s().wave1[10] = -20;
    const Screen& screen = draw("2");
    EXPECT_EQ(rowsWithColour(screen, 5, 10).front(), 220);
    EXPECT_EQ(rowsWithColour(screen, 5, 10).back(), 260);
    EXPECT_EQ(rowsWithColour(screen, 25, 12), std::vector<int>{260}) << "equal rows: a strip";
    // Beam 3 spans columns 20 to 30, but the shared column 30 shows beam 4 drawn after it.
    EXPECT_EQ(runsOnRow(screen, 260)[2], (Band{20, 29, 12}));
    EXPECT_EQ(screen.pixel(30, 260), 13);
    // Beam 64 has colour 9 + 64 % 6 = 13.
    EXPECT_EQ(runsOnRow(screen, 260).back(), (Band{630, 639, 13})) << "the last, cut at the edge";
}

TEST_F(Renderer, TheEraseLeavesNoRemnantsOfEarlierFrames) {
    for (const std::string& mode : {"0"s, "1"s, "2"s, "3"s}) {
        SCOPED_TRACE("mode " + mode);
        ProgramRig run(Variant::tidepool, typing(mode));
        run.startValues();
        for (int frame = 0; frame < 40; ++frame) {
            run.program.frame();
        }
        // Every lit pixel is one that this frame, drawn on a blank screen, lights in the
        // same colour; for dots, with no shared columns, the two pictures are equal.
        const auto shown = run.platform.screen().pixels();
        run.s().prevWave1 = run.s().wave1;
        run.s().prevWave2 = run.s().wave2;
        run.platform.screen().clear();
        run.program.drawWaves();
        const auto& fresh = run.platform.screen().pixels();
        for (std::size_t p = 0; p < shown.size(); ++p) {
            // Checked one way only: where beams or segments share columns, erasing may also remove
            // pixels that the fresh picture has.
            if (shown[p] != 0) {
                ASSERT_EQ(shown[p], fresh[p]) << "pixel " << p % 640 << "," << p / 640;
            }
        }
        if (mode == "0") {
            EXPECT_EQ(shown, fresh);
        }
    }
}

TEST_F(Renderer, NothingOutsideRows40To440WhateverTheWaves) {
    // Sums of 200 and -200 are the extremes: 240 + 200 = 440 and 240 - 200 = 40. The low one sits
    // at index 0, where lines and chained beams start, so their first piece spans the full height.
    rig.s().wave1.fill(100);
    rig.s().wave2.fill(100);
    rig.s().wave1[0] = rig.s().wave2[0] = -100;
    for (const std::string& mode : {"0"s, "1"s, "2"s, "3"s}) {
        const Screen& screen = draw(mode, 5);
        EXPECT_TRUE(blank(screen, 0, 0, 639, 39)) << mode;
        EXPECT_TRUE(blank(screen, 0, 441, 639, 479)) << mode;
    }
}

} // namespace
} // namespace tidepool::testing
