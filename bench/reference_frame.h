#pragma once

// The yardstick for a frame's cost: the same frame done the straightforward way, on plain
// arrays. The tables shift and are remembered as the program does it; the same pixels go
// into a 640 x 480 byte array with plain loops: each pixel store checked against the
// screen's bounds, no change tracking, a plain line routine and nested-loop box fills.

#include "core/wave_state.h"

#include <array>
#include <cstdint>

namespace tidepool {

struct ReferenceFrame {
    static constexpr int width = 640;
    static constexpr int height = 480;

    /// Takes the tables, feed indices and width of a program's state.
    explicit ReferenceFrame(const WaveState& state);

    void dots();
    void lines();
    void chainedBeams();
    void zeroBasedBeams();

    ColumnTable wave1{};
    ColumnTable wave2{};
    ColumnTable prev_wave1{};
    ColumnTable prev_wave2{};
    ColumnTable colour{};
    int feed1 = 0;
    int feed2 = 0;
    int beam_width = 0;
    std::array<std::uint8_t, width * height> pixels{};

private:
    void shift();
    void remember();
};

} // namespace tidepool
