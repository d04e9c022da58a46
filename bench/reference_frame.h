#pragma once

// The yardstick for a frame's cost: the same frame done the straightforward way, on plain
// arrays. The tables shift and are remembered as the program does it; the same pixels go
// into a 640 x 480 byte array with plain loops: each pixel store checked against the
// screen's bounds, a plain line routine and nested-loop box fills. By default it tracks no
// changes; asked to, it also keeps each row's changed span the plain way (a min and a max
// per pixel, a copy and a reset of the spans after each frame), which is what a back-end
// needs to show only what changed.

#include "core/wave_state.h"

#include <array>
#include <cstdint>

namespace tidepool {

struct ReferenceFrame {
    static constexpr int width = 640;
    static constexpr int height = 480;

    /// Takes the tables, feed indices and width of a program's state.
    explicit ReferenceFrame(const WaveState& state, bool track_changes = false);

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

    /// With change tracking: the spans of the frame being drawn, and those of the last one
    /// finished. Row y changed from column first[y] to last[y]; not at all when first > last.
    struct Spans {
        std::array<std::int16_t, height> first;
        std::array<std::int16_t, height> last;
        Spans();
    };
    Spans drawing;
    Spans taken;

private:
    template <bool Track> void drawDots();
    template <bool Track> void drawLines();
    template <bool Track> void drawChainedBeams();
    template <bool Track> void drawZeroBasedBeams();
    void shift();
    void remember();
    void takeSpans();

    bool track_changes_ = false;
};

} // namespace tidepool
