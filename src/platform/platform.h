#pragma once

// The whole contract between the program and the machine it runs on. The program's logic
// sees nothing else of the machine: every back-end (headless on virtual time, desktop)
// implements this interface, and time passes for the program only inside these calls.

#include "platform/pc/machine.h"
#include "platform/pc/screen.h"
#include "platform/pc/speaker.h"
#include "platform/pc/timebase.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tidepool {

/// How a Ctrl+Break press reaches the program.
enum class BreakHandling {
    /// The program stops at once, wherever it is, and reports "*Break*".
    immediate,
    /// The press is only noted; the next time a key is polled while one waits, the buffer
    /// is emptied and the program ends as it does after SPACE.
    atNextKey,
};

/// Thrown by a platform call to end the run at once with an exit status: a run limit was
/// reached, the window was closed, or the program asked to end.
struct ProgramEnd {
    int exit_status = 0;
};

/// Thrown by a platform call when Ctrl+Break was pressed and breaks take effect at once.
/// It is thrown once per run.
struct BreakRequest {};

class Platform : public Speaker {
public:
    Platform() = default;
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;
    ~Platform() override = default;

    // --- Display -----------------------------------------------------------------------

    /// Switches into the 640 x 480, 16-colour mode: the screen becomes colour 0 with the
    /// default palette. False when the mode cannot be had; nothing is shown then.
    virtual bool setGraphicsMode() = 0;
    /// The screen that every drawing operation goes to. Back-ends show it as it stands
    /// whenever time passes outside a frame, and at the end of each frame.
    virtual Screen& screen() = 0;

    // --- Keyboard ----------------------------------------------------------------------

    /// The next key string from the keyboard buffer, without waiting; "" when none waits.
    /// NUL + scan-code character for an extended key.
    virtual std::string pollKey() = 0;

    // --- Tone output and tick ------------------------------------------------------------

    /// Called once for every tone tick (2048 timer clocks, about 582.6 a second) from the
    /// moment it is set. Ticks happen only inside platform calls, on the program's thread.
    virtual void setTickHandler(std::function<void()> on_tick) = 0;
    // setSpeaker and speakerOff (from Speaker) take effect at the current tick.
    /// Lets `count` tone ticks pass (at least one).
    virtual void waitTicks(std::int32_t count) = 0;

    // --- Clock -------------------------------------------------------------------------

    /// The time-of-day count: timer clocks since midnight / 65 536, about 18.2 a second,
    /// falling back to 0 at midnight.
    virtual std::int64_t clockSteps() = 0;
    /// Waits until the time-of-day count has advanced at least once.
    virtual void waitClockStep() = 0;
    // Neither clock call lets a Ctrl+Break take effect: a break pressed meanwhile takes
    // effect at the program's next other platform call.

    // --- Frames ------------------------------------------------------------------------

    /// Just before the first step of a frame of the waves.
    virtual void frameStart() = 0;
    /// After a frame has been drawn and remembered: the frame is shown whole, and the next
    /// one begins at the frame rate's next deadline.
    virtual void frameEnd() = 0;

    // --- Process -----------------------------------------------------------------------

    /// Ends the program with exit status 0, the display back in text mode. Never returns.
    [[noreturn]] virtual void endProgram() = 0;
    /// The machine the start-up checks look at.
    virtual MachineDescription machine() const = 0;
    /// Writes a message of the platform at the text cursor: on the graphics screen while it
    /// is up, and always on standard output so that it outlives the window.
    virtual void writeMessage(std::string_view text) = 0;
    /// Whether a person can answer a prompt: false when input or output is redirected.
    virtual bool consoleInteractive() const = 0;
    /// Empties the keyboard buffer.
    virtual void flushKeys() = 0;
    /// Waits for one key press and drops it; returns at once when no key can come.
    virtual void waitForKey() = 0;
    /// Lets the given time pass.
    virtual void pause(std::int64_t duration_ns) = 0;
    /// The display goes back to the text mode found at start.
    virtual void restoreTextMode() = 0;
};

} // namespace tidepool
