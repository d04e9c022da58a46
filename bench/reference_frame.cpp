/*
 * Draws wave pictures into a plain byte array as a yardstick for frame cost. Each public draw call
 * picks a tracking or non-tracking template, which shifts both wave tables by one column, then
 * goes left to right erasing a piece of the old curve in colour 0 and drawing the new piece, and
 * finally stores the tables as the next frame's old curve. All pixels pass through one clipped
 * store, which can also widen the row's changed span.
 */
#include "reference_frame.h"

#include "waves/wave_tables.h"

#include <algorithm>
#include <cstdlib>

namespace tidepool {

namespace {

constexpr int zero_row = 240;
constexpr int last_x = ReferenceFrame::width - 1;

// Rows grow downwards, so a negative sum lies above row 240. The result may be off the screen;
// put() clips it.
int rowOf(const ColumnTable& first, const ColumnTable& second, int column) {
    return zero_row + first[static_cast<std::size_t>(column)] +
           second[static_cast<std::size_t>(column)];
}

/// Where the reference draws: its pixels, and with `Track` each row's changed span.
template <bool Track> struct Canvas {
    std::uint8_t* pixels;
    ReferenceFrame::Spans& spans;

    void put(int x, int y, int colour) {
        if (x < 0 || x >= ReferenceFrame::width || y < 0 || y >= ReferenceFrame::height) {
            return;
        }
        pixels[y * ReferenceFrame::width + x] = static_cast<std::uint8_t>(colour);
        if constexpr (Track) {
            const auto row = static_cast<std::size_t>(y);
            spans.first[row] = std::min(spans.first[row], static_cast<std::int16_t>(x));
            spans.last[row] = std::max(spans.last[row], static_cast<std::int16_t>(x));
        }
    }

    // Integer error stepping, both ends included. From (0,0) to (2,1) the error starts at 2 - 1 =
    // 1; doubled, 2 passes both tests, so the step is diagonal to (1,1), then 4 passes only the
    // first, giving (2,1).
    void line(int x1, int y1, int x2, int y2, int colour) {
        const int dx = std::abs(x2 - x1);
        const int dy = -std::abs(y2 - y1);
        const int step_x = x1 < x2 ? 1 : -1;
        const int step_y = y1 < y2 ? 1 : -1;
        int error = dx + dy;
        for (;;) {
            put(x1, y1, colour);
            if (x1 == x2 && y1 == y2) {
                break;
            }
            const int doubled = 2 * error;
            if (doubled >= dy) {
                error += dy;
                x1 += step_x;
            }
            if (doubled <= dx) {
                error += dx;
                y1 += step_y;
            }
        }
    }

    // The rows may come in either order, but left must not exceed right or nothing is filled.
    void box(int left, int y1, int right, int y2, int colour) {
        for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) {
            for (int x = left; x <= right; ++x) {
                put(x, y, colour);
            }
        }
    }
};

} // namespace

// An empty span is first 640, last -1, so the first stored pixel sets both ends through min and
// max.
ReferenceFrame::Spans::Spans() {
    first.fill(width);
    last.fill(-1);
}

ReferenceFrame::ReferenceFrame(const WaveState& state, bool track_changes)
    : wave1(state.wave1), wave2(state.wave2), prev_wave1(state.prevWave1),
      prev_wave2(state.prevWave2), colour(state.beamColour), feed1(feedIndex(state.waveLength1)),
      feed2(feedIndex(state.waveLength2)), beam_width(state.beamWidth),
      track_changes_(track_changes) {}

void ReferenceFrame::shift() {
    // Both samples are read before the loop overwrites their entries.
    const std::int16_t sample2 = wave2[static_cast<std::size_t>(feed2)];
    const std::int16_t sample1 = wave1[static_cast<std::size_t>(feed1)];
    // Runs downwards so that each entry is copied on before it is replaced.
    for (std::size_t c = table_size - 1; c >= 1; --c) {
        wave2[c] = wave2[c - 1];
        wave1[c] = wave1[c - 1];
    }
    wave2[0] = sample2;
    wave1[0] = sample1;
}

// Must follow the drawing, which still needs the old tables to erase the last curve.
void ReferenceFrame::remember() {
    prev_wave1 = wave1;
    prev_wave2 = wave2;
    if (track_changes_) {
        takeSpans();
    }
}

void ReferenceFrame::takeSpans() {
    taken = drawing;
    drawing = Spans{};
}

void ReferenceFrame::dots() {
    track_changes_ ? drawDots<true>() : drawDots<false>();
}
void ReferenceFrame::lines() {
    track_changes_ ? drawLines<true>() : drawLines<false>();
}
void ReferenceFrame::chainedBeams() {
    track_changes_ ? drawChainedBeams<true>() : drawChainedBeams<false>();
}
void ReferenceFrame::zeroBasedBeams() {
    track_changes_ ? drawZeroBasedBeams<true>() : drawZeroBasedBeams<false>();
}

template <bool Track> void ReferenceFrame::drawDots() {
    Canvas<Track> canvas{pixels.data(), drawing};
    shift();
    // Column 640 lies beyond the screen.
    for (int i = 1; i <= last_x; ++i) {
        canvas.put(i, rowOf(prev_wave1, prev_wave2, i), 0);
        canvas.put(i, rowOf(wave1, wave2, i), colour[static_cast<std::size_t>(i)]);
    }
    remember();
}

template <bool Track> void ReferenceFrame::drawLines() {
    Canvas<Track> canvas{pixels.data(), drawing};
    shift();
    for (int i = 1; i <= last_x; ++i) {
        // Erasing and drawing alternate per segment: this erase can blacken pixels of the new
        // segment just drawn in the shared column i - 1, so two separate passes could give another
        // picture.
        canvas.line(i - 1, rowOf(prev_wave1, prev_wave2, i - 1), i,
                    rowOf(prev_wave1, prev_wave2, i), 0);
        canvas.line(i - 1, rowOf(wave1, wave2, i - 1), i, rowOf(wave1, wave2, i),
                    colour[static_cast<std::size_t>(i)]);
    }
    // The segment to column 640 keeps only its left end on the screen.
    canvas.put(last_x, rowOf(prev_wave1, prev_wave2, last_x), 0);
    canvas.put(last_x, rowOf(wave1, wave2, last_x), colour[table_size - 1]);
    remember();
}

template <bool Track> void ReferenceFrame::drawChainedBeams() {
    Canvas<Track> canvas{pixels.data(), drawing};
    shift();
    // The beam width must be positive for the loop to advance. Neighbours share a column: with
    // width 40 the boxes cover 0 to 40, then 40 to 80, and the later one wins column 40.
    for (int i = beam_width; i < table_size; i += beam_width) {
        const int left = i - beam_width;
        const int right = std::min(i, last_x);
        canvas.box(left, rowOf(prev_wave1, prev_wave2, left), right,
                   rowOf(prev_wave1, prev_wave2, i), 0);
        canvas.box(left, rowOf(wave1, wave2, left), right, rowOf(wave1, wave2, i),
                   colour[static_cast<std::size_t>(i)]);
    }
    remember();
}

template <bool Track> void ReferenceFrame::drawZeroBasedBeams() {
    Canvas<Track> canvas{pixels.data(), drawing};
    shift();
    for (int i = beam_width; i < table_size; i += beam_width) {
        const int left = i - beam_width;
        const int right = std::min(i, last_x);
        // Each beam spans from row 240 to the curve at its right edge i, so unlike the chained
        // beams it ignores the height at left.
        canvas.box(left, zero_row, right, rowOf(prev_wave1, prev_wave2, i), 0);
        canvas.box(left, zero_row, right, rowOf(wave1, wave2, i),
                   colour[static_cast<std::size_t>(i)]);
    }
    remember();
}

} // namespace tidepool
