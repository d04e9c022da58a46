#include "core/program.h"

#include "common/numbers.h"
#include "waves/wave_tables.h"

#include <algorithm>
#include <cmath>

namespace tidepool {

Program::Program(Platform& platform, const Rules& rules)
    : platform_(platform), rules_(rules), player_(makeTonePlayer(rules.tone_player, platform)) {
    platform_.setTickHandler([this] { player_->tick(); });
}

Program::~Program() {
    platform_.setTickHandler({});
}

bool Program::run() {
    if (!platform_.setGraphicsMode()) {
        return false;
    }
    startUp();
    frameCycle();
}

void Program::startUp() {
    computePi();
    showTitle();
    resetParameters();
    computeWaveTables();
    computeBeamColours();
}

void Program::computePi() {
    state_.pi = toSingle(4.0L * std::atan(1.0L));
}

void Program::frameCycle() {
    for (;;) {
        frame();
    }
}

void Program::frame() {
    WaveState& s = state_;
    platform_.frameStart();
    // The feed values come from the tables as the previous frame left them.
    s.sample2 = s.wave2[static_cast<std::size_t>(feedIndex(s.waveLength2))];
    s.sample1 = s.wave1[static_cast<std::size_t>(feedIndex(s.waveLength1))];
    // Shift both waves one column to the right; copying downwards moves every value once.
    // The record's loop index is left where the counted loop leaves it (0, later 641).
    std::copy_backward(s.wave2.begin(), s.wave2.end() - 1, s.wave2.end());
    std::copy_backward(s.wave1.begin(), s.wave1.end() - 1, s.wave1.end());
    s.column = 0;
    s.wave2[0] = s.sample2;
    s.wave1[0] = s.sample1;
    s.lastKey = platform_.pollKey();
    applyKey();
    drawWaves();
    // Remember this frame for the next erase.
    s.prevWave2 = s.wave2;
    s.prevWave1 = s.wave1;
    s.column = table_size;
    platform_.frameEnd();
    if (s.drawMode == " ") {
        platform_.endProgram();
    }
}

void Program::resetParameters() {
    state_.waveLength2 = 185.0F;
    state_.waveLength1 = 150.91351F;
    state_.beamWidth = 10;
    state_.drawMode = "";
}

} // namespace tidepool
