// The indexed screen: clipping of every drawing operation, the text grid and its glyphs,
// and the changed spans that back-ends upload.

#include "platform/pc/font.h"
#include "platform/pc/palette.h"
#include "platform/pc/screen.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>

namespace tidepool::testing {
namespace {

// Draws on a new or cleared screen and reads back its pixels, text cursor and changed rows. Checks
// of single pixels are often paired with litPixels, which counts nonzero pixels over the whole
// screen, so that a stray pixel shows wherever it falls; drawing in colour 0 does not count. Steep
// lines are compared with bresenham, a separate reckoning of the same pixels. Tests of changed
// rows first take the report of a new screen, which covers everything.
int litPixels(const Screen& screen) {
    int count = 0;
    for (const std::uint8_t pixel : screen.pixels()) {
        count += pixel != 0 ? 1 : 0;
    }
    return count;
}

TEST(Screen, PixelsOutsideAreIgnored) {
    Screen screen;
    // One step beyond each edge, then far outside both; valid x is 0..639 and y 0..479.
    for (const auto& [x, y] : {std::pair{-1, 0}, {640, 0}, {0, -1}, {0, 480}, {9999, 9999}}) {
        screen.setPixel(x, y, 15);
    }
    EXPECT_EQ(litPixels(screen), 0);
    // The last valid corner, so that a bound one too tight fails as well.
    screen.setPixel(639, 479, 15);
    EXPECT_EQ(screen.pixel(639, 479), 15);
}

TEST(Screen, LinesIncludeBothEndsAndAreClippedAlongTheLine) {
    Screen screen;
    screen.drawLine(10, 10, 20, 15, 12);
    EXPECT_EQ(screen.pixel(10, 10), 12);
    EXPECT_EQ(screen.pixel(20, 15), 12);
    EXPECT_EQ(litPixels(screen), 11) << "one pixel per column of a shallow line";

    screen.clear();
    // The slope is 1, so ten steps right from x = -10 also go ten rows down. Clamping the start to
    // the edge without moving y would begin at (0, 0) instead.
    screen.drawLine(-10, 0, 10, 20, 9); // enters at (0, 10)
    EXPECT_EQ(screen.pixel(0, 10), 9);
    EXPECT_TRUE(blank(screen, 0, 0, 0, 9));
    EXPECT_EQ(screen.pixel(10, 20), 9);

    screen.clear();
    // The exact line touches x = 639 only at its start, row 100, and the clipping cuts the rest
    // before pixels are chosen. Rounding each row to its nearest column first would light about a
    // hundred rows.
    screen.drawLine(639, 100, 640, 300, 9); // beyond the right edge only its left end remains
    EXPECT_EQ(rowsWithColour(screen, 639, 9), std::vector<int>{100});
    EXPECT_EQ(litPixels(screen), 1);

    screen.clear();
    screen.drawLine(-5, -5, -1, 500, 9);
    screen.drawLine(700, 10, 800, 10, 9);
    EXPECT_EQ(litPixels(screen), 0) << "wholly outside draws nothing";
}

/// The pixels of a line by Bresenham's stepping, worked out apart from the screen.
std::set<std::pair<int, int>> bresenham(int x1, int y1, int x2, int y2) {
    std::set<std::pair<int, int>> points;
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    // dy is negative, so one error term serves both axes. From (0, 0) to (1, 2), dx is 1, dy is -2
    // and the error starts at -1: the first round steps both ways to (1, 1), the second only down
    // to (1, 2).
    int error = dx + dy;
    for (;;) {
        points.emplace(x1, y1);
        if (x1 == x2 && y1 == y2) {
            return points;
        }
        // Doubled once for both tests, so that a step in x does not sway the decision about y in
        // the same round.
        const int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x1 += x1 < x2 ? 1 : -1;
        }
        if (doubled <= dx) {
            error += dx;
            y1 += y1 < y2 ? 1 : -1;
        }
    }
}

// Lines within one column or between neighbours, from flat to the screen's height, either
// way: Bresenham's pixels, and of the changed rows just theirs, each from its first pixel to
// its last.
TEST(Screen, SteepLinesAreBresenhamsWithExactlyTheirRowsChanged) {
    for (const int dx : {-1, 0, 1}) {
        for (const int dy : {0, 1, -1, 2, -2, 3, -3, 4, -4, 7, -8, 9, -100, 201, 479, -479}) {
            const int x1 = 300;
            // Upward lines start at the bottom row, so that even 479 steps stay on the screen and
            // clipping plays no part.
            const int y1 = dy < 0 ? 479 : 0;
            const int x2 = x1 + dx;
            const int y2 = y1 + dy;
            Screen screen;
            ChangedRows changes;
            // Empties the new screen's report, leaving only the line's rows for the second call.
            screen.takeChanges(changes);
            screen.drawLine(x1, y1, x2, y2, 11);
            screen.takeChanges(changes);

            const auto expected = bresenham(x1, y1, x2, y2);
            std::map<int, std::pair<int, int>> spans;
            for (const auto& [x, y] : expected) {
                ASSERT_EQ(screen.pixel(x, y), 11) << dx << "," << dy << " at " << x << "," << y;
                // The first pixel of a row opens its span and later ones widen it: the flat line
                // from 300 to 301 gives one span, 300..301.
                const auto at = spans.try_emplace(y, x, x).first;
                at->second = {std::min(at->second.first, x), std::max(at->second.second, x)};
            }
            // With every expected pixel already found lit, an equal count proves there are no
            // others.
            ASSERT_EQ(litPixels(screen), static_cast<int>(expected.size())) << dx << "," << dy;
            for (int y = 0; y < Screen::height_px; ++y) {
                const auto span = spans.find(y);
                ASSERT_EQ(changes.rowChanged(y), span != spans.end())
                    << dx << "," << dy << " row " << y;
                if (span != spans.end()) {
                    const auto row = static_cast<std::size_t>(y);
                    ASSERT_EQ(std::pair(int{changes.first[row]}, int{changes.last[row]}),
                              span->second)
                        << dx << "," << dy << " row " << y;
                }
            }
        }
    }
}

TEST(Screen, BoxesTakeCornersInAnyOrderAndClip) {
    Screen screen;
    // Both corners belong to the box: x 10..20 is 11 columns and y 25..30 is 6 rows.
    screen.fillBox(20, 30, 10, 25, 13);
    EXPECT_EQ(litPixels(screen), 11 * 6);
    EXPECT_EQ(screen.pixel(10, 25), 13);
    EXPECT_EQ(screen.pixel(20, 30), 13);
    screen.clear();
    // Cut at the last column and row, leaving x 630..639 and y 470..479.
    screen.fillBox(630, 470, 700, 900, 14);
    EXPECT_EQ(litPixels(screen), 10 * 10);
    screen.fillBox(630, 470, 700, 900, 0);
    EXPECT_EQ(litPixels(screen), 0) << "drawing replaces, never mixes";
}

TEST(Screen, TextIsDrawnOpaqueInItsCellAndEndsTheLine) {
    Screen screen;
    // A nonzero background tells the cell's own 0 pixels from pixels never drawn.
    screen.fillBox(0, 0, 639, 479, 4);
    // Rows and columns count from 1 in cells of 8 by 16 pixels, so y is (6 - 1) * 16 = 80 and x is
    // (9 - 1) * 8 = 64.
    screen.moveTextCursor(6, 9);
    screen.setTextColour(11);
    screen.printLine("A");
    EXPECT_EQ(screen.textRow(), 7);
    EXPECT_EQ(screen.textColumn(), 1);
    // Cell (row 6, column 9) covers x 64..71, y 80..95: glyph pixels in 11, the rest 0.
    const Glyph& glyph = glyphFor('A');
    for (int row = 0; row < 16; ++row) {
        for (int bit = 0; bit < 8; ++bit) {
            // The highest bit of a glyph row is its leftmost pixel.
            const bool ink = (glyph[static_cast<std::size_t>(row)] >> (7 - bit)) & 1;
            ASSERT_EQ(screen.pixel(64 + bit, 80 + row), ink ? 11 : 0) << row << "," << bit;
        }
    }
    EXPECT_EQ(screen.pixel(72, 80), 4) << "the next cell is untouched";
    EXPECT_EQ(screen.pixel(63, 80), 4);
    // Clearing also sends the cursor home, here from row 7.
    screen.clear();
    EXPECT_EQ(screen.textRow(), 1);
    EXPECT_EQ(screen.textColumn(), 1);
}

TEST(Screen, FontHasEveryPrintableCharacterAndBlanksOthers) {
    for (int c = 33; c <= 126; ++c) {
        const Glyph& glyph = glyphFor(static_cast<unsigned char>(c));
        EXPECT_NE(glyph, Glyph{}) << "character " << c;
    }
    EXPECT_EQ(glyphFor(' '), Glyph{});
    EXPECT_EQ(glyphFor(200), Glyph{});
}

TEST(Screen, MessagesContinueOnTheirRowAndBreakOnNewLine) {
    Screen screen;
    screen.moveTextCursor(3, 1);
    screen.writeText("ab");
    EXPECT_EQ(screen.textColumn(), 3);
    // The newline returns to column 1 before "cd" is written, so the column is 3 again, one row
    // lower.
    screen.writeText("\ncd");
    EXPECT_EQ(screen.textRow(), 4);
    EXPECT_EQ(screen.textColumn(), 3);
}

TEST(Screen, ChangedSpansCoverEveryChangeAndAreForgottenOnceTaken) {
    Screen screen;
    ChangedRows changes;
    screen.takeChanges(changes);
    EXPECT_TRUE(changes.any); // a new screen is all changed
    screen.takeChanges(changes);
    EXPECT_FALSE(changes.any);
    // Each row keeps a single span, so these two pixels report 5..300, with the untouched ones
    // between them.
    screen.setPixel(5, 7, 1);
    screen.setPixel(300, 7, 1);
    screen.fillBox(10, 100, 20, 101, 2);
    screen.takeChanges(changes);
    std::vector<std::tuple<int, int, int>> spans;
    for (int y = 0; y < Screen::height_px; ++y) {
        if (changes.rowChanged(y)) {
            spans.emplace_back(y, changes.first[static_cast<std::size_t>(y)],
                               changes.last[static_cast<std::size_t>(y)]);
        }
    }
    EXPECT_TRUE(changes.any);
    EXPECT_EQ(spans,
              (std::vector<std::tuple<int, int, int>>{{7, 5, 300}, {100, 10, 20}, {101, 10, 20}}));
    screen.takeChanges(changes);
    EXPECT_FALSE(changes.any);
}

TEST(Palette, IsTheDefaultSixteenColours) {
    // Up to 7, bit 1 of the index adds 170 blue, 2 green and 4 red; 8 adds 85 to every channel, so
    // 12 is (255, 85, 85). Colour 6 is the exception, with green at 85.
    const std::vector<std::tuple<int, int, int>> expected{
        {0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
        {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
        {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
        {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
    for (std::size_t i = 0; i < 16; ++i) {
        const std::tuple<int, int, int> actual{defaultPalette[i].r, defaultPalette[i].g,
                                               defaultPalette[i].b};
        EXPECT_EQ(actual, expected[i]) << "colour " << i;
    }
}

} // namespace
} // namespace tidepool::testing
