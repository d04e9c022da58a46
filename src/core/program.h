#pragma once

#include "common/numbers.h"
#include "core/rules.h"
#include "core/wave_state.h"
#include "platform/platform.h"
#include "sound/tone_player.h"
#include "sound/tone_string.h"

#include <memory>
#include <string_view>

namespace tidepool {

/// The wave program: its one state record and the operations on it. Each operation takes
/// no arguments and works on the record; the platform is reached only through its
/// interface. The two programs differ only in their rules.
class Program {
public:
    Program(Platform& platform, const Rules& rules);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    /// Start-up and then the frames, until the platform ends the run. False, with nothing
    /// shown, when the 640 x 480 mode cannot be had.
    bool run();

    // Start-up and frame cycle.
    void startUp();
    /// pi = 4 arctan 1, stored as a single.
    void computePi();
    [[noreturn]] void frameCycle();
    /// One pass of the frame cycle.
    void frame();
    void resetParameters();

    // Waves and colours.
    void computeWaveTables();
    void computeBeamColours();

    // Key commands, drawing, title.
    void applyKey();
    void drawWaves();
    void showTitle();

    // Sound and clock.
    void playTune(std::string_view tone_string);
    /// Seconds since midnight, by the program's clock.
    Real readClock();
    /// What the clock reads at the end of a day, just before it falls back to 0.
    Real clockDay() const;

    WaveState& state() { return state_; }
    const WaveState& state() const { return state_; }
    const Rules& rules() const { return rules_; }
    TonePlayer& tonePlayer() { return *player_; }
    Platform& platform() { return platform_; }

private:
    void drawDots();
    void drawLines();
    void drawChainedBeams();
    void drawZeroBasedBeams();
    void drawTitleText();
    void drawRing();
    void promptUntilKey();

    Platform& platform_;
    Rules rules_;
    WaveState state_;
    ToneState tone_state_;
    std::unique_ptr<TonePlayer> player_;
};

} // namespace tidepool
