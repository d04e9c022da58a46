#include "core/drawing.h"
#include "core/program.h"

namespace tidepool {

namespace {

constexpr int zeroLine = 240;
constexpr int eraseColour = 0;

int rowOf(const ColumnTable& first, const ColumnTable& second, int column) {
    const auto c = static_cast<std::size_t>(column);
    return zeroLine + first[c] + second[c];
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

void Program::drawDots() {
    WaveState& s = state_;
    Screen& screen = platform_.screen();
    for (s.column = 1; s.column < table_size; ++s.column) {
        const int i = s.column;
        screen.setPixel(i, rowOf(s.prevWave1, s.prevWave2, i), eraseColour);
        screen.setPixel(i, rowOf(s.wave1, s.wave2, i), s.beamColour[static_cast<std::size_t>(i)]);
    }
}

void Program::drawLines() {
    WaveState& s = state_;
    Screen& screen = platform_.screen();
    for (s.column = 1; s.column < table_size; ++s.column) {
        const int i = s.column;
        screen.drawLine(i - 1, rowOf(s.prevWave1, s.prevWave2, i - 1), i,
                        rowOf(s.prevWave1, s.prevWave2, i), eraseColour);
        screen.drawLine(i - 1, rowOf(s.wave1, s.wave2, i - 1), i, rowOf(s.wave1, s.wave2, i),
                        s.beamColour[static_cast<std::size_t>(i)]);
    }
}

void Program::drawChainedBeams() {
    WaveState& s = state_;
    Screen& screen = platform_.screen();
    const int width = s.beamWidth;
    for (s.column = s.beamWidth; s.column < table_size; s.column += s.beamWidth) {
        const int i = s.column;
        screen.fillBox(i - width, rowOf(s.prevWave1, s.prevWave2, i - width), i,
                       rowOf(s.prevWave1, s.prevWave2, i), eraseColour);
        screen.fillBox(i - width, rowOf(s.wave1, s.wave2, i - width), i, rowOf(s.wave1, s.wave2, i),
                       s.beamColour[static_cast<std::size_t>(i)]);
    }
}

void Program::drawZeroBasedBeams() {
    WaveState& s = state_;
    Screen& screen = platform_.screen();
    const int width = s.beamWidth;
    for (s.column = s.beamWidth; s.column < table_size; s.column += s.beamWidth) {
        const int i = s.column;
        screen.fillBox(i - width, zeroLine, i, rowOf(s.prevWave1, s.prevWave2, i), eraseColour);
        screen.fillBox(i - width, zeroLine, i, rowOf(s.wave1, s.wave2, i),
                       s.beamColour[static_cast<std::size_t>(i)]);
    }
}

} // namespace tidepool
