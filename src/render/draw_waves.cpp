#include "core/drawing.h"
#include "core/program.h"
#include "waves/beam_colours.h"

#include <algorithm>
#include <array>

namespace tidepool {

namespace {

constexpr int zeroLine = 240;

int rowOf(const ColumnTable& first, const ColumnTable& second, int column) {
    const auto c = static_cast<std::size_t>(column);
    return zeroLine + first[c] + second[c];
}

/// The row of every column of a pair of tables, worked out before any drawing: a plain loop
/// over whole tables, which the compiler runs several columns at a time.
using ColumnRows = std::array<int, table_size>;
void rowsOf(const ColumnTable& first, const ColumnTable& second, ColumnRows& rows) {
    for (std::size_t c = 0; c < table_size; ++c) {
        rows[c] = zeroLine + first[c] + second[c];
    }
}

/// Erases the box between the columns and the old rows, then fills the one between the same
/// columns and the new rows. The old rows that the new box covers are not erased first: the
/// new colour lands on them anyway, so the pixels and changed spans come out the same.
void redrawBox(Screen& screen, int left, int right, int old_y1, int old_y2, int new_y1, int new_y2,
               int colour) {
    const int old_top = std::min(old_y1, old_y2);
    const int old_bottom = std::max(old_y1, old_y2);
    const int top = std::min(new_y1, new_y2);
    const int bottom = std::max(new_y1, new_y2);
    if (old_top < top) {
        screen.fillBox(left, old_top, right, std::min(old_bottom, top - 1), eraseColour);
    }
    if (old_bottom > bottom) {
        screen.fillBox(left, std::max(old_top, bottom + 1), right, old_bottom, eraseColour);
    }
    screen.fillBox(left, top, right, bottom, colour);
}

} // namespace

void Program::drawWaves() {
    switch (drawingOf(state_.drawMode)) {
    case Drawing::dots:
        drawDots();
        break;
    case Drawing::lines:
        drawLines();
        break;
    case Drawing::chainedBeams:
        drawChainedBeams();
        break;
    case Drawing::zeroBasedBeams:
        drawZeroBasedBeams();
        break;
    }
}

// Each loop runs on a local index and leaves the record's index where the counted loop
// ends, as if it had run on it.

// An erase that the new drawing covers pixel for pixel is left out: the new colour lands on
// the same pixels anyway, so the screen and its changed rows come out the same.

void Program::drawDots() {
    WaveState& s = state_;
    Screen& screen = platform_.screen();
    ColumnRows old_rows;
    ColumnRows rows;
    rowsOf(s.prevWave1, s.prevWave2, old_rows);
    rowsOf(s.wave1, s.wave2, rows);
    const auto dot = [&](std::size_t i) {
        const int x = static_cast<int>(i);
        if (old_rows[i] != rows[i]) {
            screen.setPixel(x, old_rows[i], eraseColour);
        }
        screen.setPixel(x, rows[i], s.beamColour[i]);
    };
    // Column 640 lies beyond the screen. Drawn apart from the others, it leaves the loop's
    // pixels without a test against the screen's width.
    for (std::size_t i = 1; i < Screen::width_px; ++i) {
        dot(i);
    }
    dot(Screen::width_px);
    s.column = table_size;
}

void Program::drawLines() {
    WaveState& s = state_;
    Screen& screen = platform_.screen();
    for (int i = 1; i < table_size; ++i) {
        const int old_from = rowOf(s.prevWave1, s.prevWave2, i - 1);
        const int old_to = rowOf(s.prevWave1, s.prevWave2, i);
        const int from = rowOf(s.wave1, s.wave2, i - 1);
        const int to = rowOf(s.wave1, s.wave2, i);
        if (old_from != from || old_to != to) {
            screen.drawLine(i - 1, old_from, i, old_to, eraseColour);
        }
        screen.drawLine(i - 1, from, i, to, s.beamColour[static_cast<std::size_t>(i)]);
    }
    s.column = table_size;
}

void Program::drawChainedBeams() {
    WaveState& s = state_;
    Screen& screen = platform_.screen();
    const int width = s.beamWidth;
    int i = width;
    for (; i < table_size; i += width) {
        redrawBox(screen, i - width, i, rowOf(s.prevWave1, s.prevWave2, i - width),
                  rowOf(s.prevWave1, s.prevWave2, i), rowOf(s.wave1, s.wave2, i - width),
                  rowOf(s.wave1, s.wave2, i), s.beamColour[static_cast<std::size_t>(i)]);
    }
    s.column = static_cast<std::int16_t>(i);
}

void Program::drawZeroBasedBeams() {
    WaveState& s = state_;
    Screen& screen = platform_.screen();
    const int width = s.beamWidth;
    int i = width;
    for (; i < table_size; i += width) {
        redrawBox(screen, i - width, i, zeroLine, rowOf(s.prevWave1, s.prevWave2, i), zeroLine,
                  rowOf(s.wave1, s.wave2, i), s.beamColour[static_cast<std::size_t>(i)]);
    }
    s.column = static_cast<std::int16_t>(i);
}

} // namespace tidepool
