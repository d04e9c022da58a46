#pragma once

// The desktop back-end, on SDL2.
//
// What it does:
//  - A window titled with the program's readout (see PlatformBase::setReadout) and
//    showing its icon shows the screen with the default palette, placed by the placement
//    rule (platform/placement.h): `sharp` as large as fits and smoothed, `crisp` by whole
//    factors, letterboxed in black; --scale chooses, Ctrl+Shift+F9 switches. It opens at
//    the largest whole factor that leaves room for the desktop's panels and is resizable
//    to any size. Alt+Enter toggles fullscreen on the desktop's resolution. Only the pixels that
//    differ from the window's picture are converted, and they go up in a few bands
//    (window_picture.h).
//  - A notice line tells what just happened (a file saved, a recording started, the pace,
//    a pause, the scaling; in fullscreen, where there is no title, the readout after each
//    change): below the picture where there is room, else over its bottom edge, for the
//    time notices.h gives (window_notice.h). It is never part of the screen the recorders
//    get.
//  - Time is the steady clock since the start; the time of day is the local time read
//    once at the start and carried on by that clock. Waits sleep on the window's events
//    until their deadline (on X11 in one poll() on the display's connection, which a
//    signal ends too); nothing polls in a loop, and events are looked at once a wait.
//  - Keys become PC key strings by the platform's key policy (sdl_keys.h). The platform
//    keeps its chords (platform/chords.h: Alt+Enter, Pause, PrintScreen and Ctrl+F5 for a
//    screenshot through the recorders, Ctrl+Alt+F5 and Ctrl+Shift+F5 for a GIF recording,
//    Ctrl+F11 and Ctrl+F12 for the pace, Ctrl+Shift+F9 for the scaling, Ctrl+Break), which
//    act during a pause too (platform/keyboard_platform.h).
//    SIGINT stands for Ctrl+Break, a second one ends the process; SIGTERM, SIGHUP and
//    closing the window end the run with status 0. A lost display ends it with one line
//    and status 1, its outputs written. As the run ends, the window on X11 is only taken
//    off the screen, for the server to drop when the process ends (x11_display_watch.h);
//    after SIGTERM or SIGHUP, which a logout sends while the X server goes down, nothing
//    more is said to the display at all.
//  - The speaker sounds through SDL's audio (see sdl_audio.h); without a sound device the
//    run goes on silently after one line on standard error.
// What it does not do: a text console of its own. Without a window, a key typed in the
// launching terminal answers a prompt (see os/terminal.h).
// What it depends on: SDL2 (video, events, audio), the shared speaker sound, the system's
// signals and terminal (os/).

#include "platform/keyboard_platform.h"
#include "platform/os/signals.h"
#include "platform/os/terminal.h"
#include "platform/pc/timebase.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/window_notice.h"
#include "platform/sdl/window_picture.h"
#include "platform/sdl/x11_display_watch.h"

#include <SDL.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tidepool::sdl {

// The class's work is split by what it does: set-up and time (sdl_platform.cpp), the window
// and its painting (sdl_window.cpp), events and the keys (sdl_events.cpp), the waits
// (sdl_waits.cpp) and the sound (sdl_speaker.cpp).
class SdlPlatform final : public KeyboardPlatform {
public:
    SdlPlatform(std::string program_name, RunOptions options, BreakHandling break_handling);
    ~SdlPlatform() override;

    bool consoleInteractive() const override;

protected:
    std::int64_t now() override;
    void idleUntil(std::int64_t deadline_ns) override;
    std::int64_t dayStart() const override { return day_start_ns_; }
    void present(const Screen& screen, const ChangedRows& changes) override;
    void pollEvents() override;
    bool openDisplay() override;
    void closeDisplay() override;
    void speakerChanged(std::int64_t tick, std::uint16_t divisor) override;
    bool keysCanArrive() const override;
    void showReadout(std::string_view text, const ReadoutValues& values) override;
    void showNotice(const Notice& notice) override;

    std::optional<DeviceKey> pausedKey() override;
    void clearLastingNotice() override;
    void characterFollows(bool typed) override;
    void toggleFullscreen() override;
    /// Ctrl+Shift+F9: sharp scaling becomes crisp, and crisp sharp.
    void switchScaling() override;

private:
    /// The longest a wait sleeps before it looks at the signals again. On X11 a signal ends
    /// the wait at once; this bounds one that lands just before the wait begins or on
    /// another thread, and the waits on other displays, which SDL sleeps on through a
    /// signal. It is longer than a clock step, so that the title's prompt wakes only for
    /// those.
    static constexpr std::int64_t longest_sleep_ns = 100 * timebase::ns_per_ms;
    /// A look at the window's events this soon after the last one finds nothing that the
    /// wait after it would miss: what arrives in between is on the connection, or in a
    /// queue that is looked at before the wait sleeps.
    static constexpr std::int64_t pump_gap_ns = timebase::ns_per_ms;

    struct WindowDeleter {
        void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    };

    void checkSignals();
    /// The X server went away while the window opened: the run's outputs are written and
    /// the loss said, before the X library ends the process.
    void lostWhileOpening();
    /// Takes every event the window has (SDL looks at the display for them).
    void pumpEvents();
    /// Whether events wait in SDL's queue or the X library's, where no wait sees them.
    bool eventsWaiting() const;
    /// Ends the run when the display was lost.
    void checkDisplay();
    /// Leaves the window to the process's end: from now on nothing speaks to the display.
    void leaveDisplay();
    void paint(const Screen& screen, const ChangedRows& changes);
    void handle(const SDL_Event& event);
    void keyPressed(const SDL_KeyboardEvent& key);
    void layout();
    bool fullscreen() const;
    /// The notice goes (its time is up, or what it said is over): the picture under it
    /// comes back.
    void endNotice();
    /// The whole window again from the last picture, the notice over it.
    void repaintWhole();
    /// When a wait from `now_ns` towards `deadline_ns` wakes: at the latest after the
    /// longest sleep, and at the next tone tick while the speaker may change.
    std::int64_t wakeBy(std::int64_t now_ns, std::int64_t deadline_ns);

    /// The session ends before the run can (system_messages.h).
    [[noreturn]] void endSessionNow();

    std::string name_;
    std::function<void()> session_ends_ = [this] { endSessionNow(); };
    std::chrono::steady_clock::time_point start_;
    std::int64_t day_start_ns_ = 0;
    ScaleMode scale_;
    os::SignalWatch signals_;
    os::TerminalInput terminal_;
    bool video_up_ = false;
    bool display_left_ = false;
    std::unique_ptr<SDL_Window, WindowDeleter> window_;
    std::unique_ptr<X11DisplayWatch> display_watch_;
    std::unique_ptr<SdlAudio> audio_;

    SDL_Surface* surface_ = nullptr; // owned by the window
    /// The window's pixel values of the 16 colours.
    std::array<std::uint32_t, 16> colours_{};
    WindowPicture picture_;
    WindowNotice notice_;
    /// The last readout, which a fullscreen window shows as a notice.
    std::string readout_;
    /// The whole window goes up with the next picture (it was repainted, or exposed).
    bool send_whole_ = true;

    /// When pumpEvents last looked at the display.
    std::int64_t last_pump_ns_ = -1'000'000'000;

    bool expect_text_ = false;
    bool drop_text_ = false;
};

} // namespace tidepool::sdl
