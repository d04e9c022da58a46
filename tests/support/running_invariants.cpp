/*
 * Checks after a frame that the wave program's state and screen still obey its rules.
 * RunningProgram sets the program up and registers a ChangeWatch, which gathers the changed part
 * of each row as pictures are shown. RunningInvariants::before keeps a copy of the state; after
 * compares the new state with it, examines the gathered pixels and returns the first broken rule
 * as text, or an empty string. So before must be called ahead of the frame that after judges.
 */
#include "support/running_invariants.h"

#include "waves/wave_tables.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

namespace tidepool::testing {

namespace {

constexpr int zero_row = 240;
constexpr int reach_px = 200; // two waves of amplitude 100

bool isCommand(const std::string& key) {
    // The two-character keys start with a zero byte, so their length is given; a plain literal
    // would end there and become an empty string.
    static const std::array<std::string, 6> commands{"+",
                                                     "-",
                                                     std::string("\0K", 2),
                                                     std::string("\0M", 2),
                                                     std::string("\0P", 2),
                                                     std::string("\0H", 2)};
    for (const std::string& command : commands) {
        if (key == command) {
            return true;
        }
    }
    return false;
}

/// The tables after a frame that rebuilt nothing: every column one to the right, and the
/// sample one fed period on in column 0.
bool plainShift(const ColumnTable& before, const ColumnTable& after, float wave_length) {
    if (after[0] != before[static_cast<std::size_t>(feedIndex(wave_length))]) {
        return false;
    }
    for (std::size_t c = 1; c < table_size; ++c) {
        if (after[c] != before[c - 1]) {
            return false;
        }
    }
    return true;
}

/// The first of the pixels from..to whose colour is not one of `colours` (bit c for colour
/// c, colour 0 always among them), or -1. Most pixels are 0: those go 8 at a time.
int firstOtherColour(const std::uint8_t* pixels, int from, int to, std::uint16_t colours) {
    // The range test comes first so the shift stays within the 16 bits. With `colours` 0b1011 the
    // pixels 0, 1 and 3 pass and 2 is reported.
    const auto other = [colours](std::uint8_t pixel) {
        return pixel > 15 || ((colours >> pixel) & 1U) == 0;
    };
    int x = from;
    // `to` is included: for 0..9 one block covers 0 to 7 and the loop below takes 8 and 9.
    // Skipping a zero block is right only because colour 0 is always allowed. memcpy reads the
    // eight bytes at any alignment.
    for (; x + 7 <= to; x += 8) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, pixels + x, 8);
        if (eight == 0) {
            continue;
        }
        for (int i = x; i < x + 8; ++i) {
            if (other(pixels[i])) {
                return i;
            }
        }
    }
    for (; x <= to; ++x) {
        if (other(pixels[x])) {
            return x;
        }
    }
    return -1;
}

} // namespace

// Several pictures may be shown between two looks, so the spans add up until
// RunningInvariants::after clears them.
void RunningProgram::ChangeWatch::pictureShown(const Screen& /*screen*/, const ChangedRows& changed,
                                               std::int64_t /*moment_ns*/) {
    for (int y = 0; y < ChangedRows::rows; ++y) {
        if (changed.rowChanged(y)) {
            const auto row = static_cast<std::size_t>(y);
            since_looked.add(y, changed.first[row], changed.last[row]);
        }
    }
}

RunningProgram::RunningProgram(Variant variant, RunOptions options)
    : rules(rulesFor(variant)), platform(std::move(options), rules.break_handling),
      program(platform, rules) {
    auto watch = std::make_unique<ChangeWatch>();
    // The platform takes ownership of the watch, so the plain pointer is saved first. Registering
    // it before graphics mode is set lets it see the pictures from the start.
    changes = watch.get();
    platform.addRecorder(std::move(watch));
    platform.setGraphicsMode();
    program.computePi();
    program.resetParameters();
    program.computeWaveTables();
    program.computeBeamColours();
}

void RunningInvariants::before() {
    before_ = running_.program.state();
}

std::string RunningInvariants::after(bool whole_screen) {
    const WaveState& s = running_.program.state();
    if (s.beamWidth < 5 || s.beamWidth > 55) {
        return "beam width " + std::to_string(s.beamWidth);
    }
    for (const float length : {s.waveLength1, s.waveLength2}) {
        // Written as a negation so that NaN, for which both comparisons are false, is reported
        // too.
        if (!(length >= 5.0F && length <= 640.0F)) {
            return "wavelength " + std::to_string(length);
        }
        const int feed = feedIndex(length);
        // plainShift indexes the tables with this value, so it has to be in range before the
        // comparison at the end.
        if (feed < 0 || feed >= table_size) {
            return "feed index " + std::to_string(feed);
        }
    }
    // Beam colours 3 and 5 make this 1 + 8 + 32 = 41. Each colour is checked to be 0 to 15 before
    // it is used as a shift.
    std::uint16_t allowed = 1; // bit c: colour c may be on the screen; 0 always may
    for (const std::int16_t colour : s.beamColour) {
        if (colour < 0 || colour > 15) {
            return "beam colour " + std::to_string(colour);
        }
        allowed = static_cast<std::uint16_t>(allowed | 1U << colour);
    }
    const Screen& screen = running_.platform.screen();
    ChangedRows& looked_at = running_.changes->since_looked;
    for (int y = 0; y < Screen::height_px; ++y) {
        const auto row = static_cast<std::size_t>(y);
        const int first = whole_screen ? 0 : looked_at.first[row];
        const int last = whole_screen ? Screen::width_px - 1 : looked_at.last[row];
        // Waves can reach rows 240 - 200 = 40 to 240 + 200 = 440; in the rows above and below only
        // colour 0 may appear.
        const bool waves_row = y >= zero_row - reach_px && y <= zero_row + reach_px;
        const std::uint8_t* const pixels = &screen.pixels()[row * Screen::width_px];
        if (const int x = firstOtherColour(pixels, first, last, waves_row ? allowed : 1); x >= 0) {
            return "colour " + std::to_string(pixels[x]) + " at " + std::to_string(x) + "," +
                   std::to_string(y);
        }
    }
    // Reached only when the pixels passed, so after a failure above the spans are kept.
    looked_at.clear();
    // A command key that left width and both wavelengths as they were counts as refused. Such a
    // frame may only move the waves on: mode and colours stay, and each table is the old one
    // shifted by a column. Values are copied, not recomputed, so exact float comparison fits.
    const bool unchanged = s.beamWidth == before_.beamWidth &&
                           s.waveLength1 == before_.waveLength1 &&
                           s.waveLength2 == before_.waveLength2;
    if (isCommand(s.lastKey) && unchanged) {
        if (s.drawMode != before_.drawMode || s.beamColour != before_.beamColour ||
            !plainShift(before_.wave1, s.wave1, s.waveLength1) ||
            !plainShift(before_.wave2, s.wave2, s.waveLength2)) {
            return "a refused command changed the state";
        }
    }
    return "";
}

} // namespace tidepool::testing
