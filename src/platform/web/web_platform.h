#pragma once

// The web back-end: the program compiled to WebAssembly in a page (see page/).
//
// What it does:
//  - The page shows the screen on one 640 x 480 canvas with the default palette. Only
//    complete frames are shown (PlatformBase's rule): present() turns the rows that changed
//    into the canvas's own bytes in the picture the page reads (shown_picture.h), and the
//    page puts them on the canvas in its next requestAnimationFrame callback. A frame
//    starts only once the page has drawn the one before, so no frame goes unseen.
//  - Time is the page's monotonic clock since the start; the time of day is the local time
//    read once at the start and carried on by that clock. A wait hands the page control
//    for whole milliseconds (the program's loop runs unchanged under Asyncify), waking at
//    every tone tick while the speaker may change. While it is quiet, a short wait (the
//    next frame's) ends at the page's next animation frame rather than at a timer, and a
//    frame begins at the refresh just before its deadline; a key, a request to stop and
//    the page hidden end any wait at once. A picture that stands still asks the page for
//    no frames.
//  - Keys become PC key strings by the platform's key policy (web_keys.h), and the
//    platform's chords act as in the window (platform/chords.h says which the page keeps):
//    Pause holds the program until the next key, which is dropped; Ctrl+Break comes from
//    Ctrl+Pause or Ctrl+Shift+B; Ctrl+F11 and Ctrl+F12 (and the page's Slower and Faster)
//    step the pace; Ctrl+Shift+F9 switches the page's scaling. Every key that goes into the
//    keyboard buffer is told to the page by its --type name, for the page's link to what is
//    shown.
//  - The page places and scales the picture by the shared placement rule, which it asks
//    through tidepool_place_picture (page_bridge.cpp).
//  - The notices (notices.h: a file saved, a recording, the pace, a pause, the scaling)
//    show in the page's status line.
//  - The speaker sounds through the page's audio (web_sound.h), timed by the ticks; the
//    page rests its audio in a silence and starts it again for the next sound, each
//    sound where it would have been (page/sound.js).
//  - A hidden page holds the program as Pause does, and its time too: nothing runs while
//    the page is hidden, and once it is shown the run goes on from the moment it was
//    hidden, the picture and the sound in step.
//  - The page asks the run to stop when another program is chosen.
//  - Ctrl+Shift+F5 and Ctrl+Alt+F5 (and the page's Record button, which sends the first)
//    start and stop a GIF recording, as in the window; the page hands every file the run
//    writes to the person as a download (page/downloads.js).
//  - When the run ends the page draws what it has not drawn of the last frame, and lets
//    go of the picture before it goes.
// What it does not do: encode PNG files (the page does, from the bitmaps the recorders write
// for it, and its Screenshot button from the canvas), take PrintScreen or Alt+Enter (the
// page's buttons and the page itself do), run without a page.
// What it depends on: PlatformBase, the PC key table, the speaker's sound, emscripten's
// Asyncify through page_bridge.h (the only file that calls into the page), and the page's
// modules in page/.

#include "platform/keyboard_platform.h"
#include "platform/pc/timebase.h"
#include "platform/web/page_bridge.h"
#include "platform/web/web_sound.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace tidepool::web {

// The class's work is split by what it does: set-up, time and the hidden page
// (web_platform.cpp), the picture, the frames and the notices (web_display.cpp), the keys
// (web_events.cpp), the waits (web_waits.cpp) and the sound (web_speaker.cpp).
class WebPlatform final : public KeyboardPlatform {
public:
    WebPlatform(RunOptions options, BreakHandling break_handling);
    ~WebPlatform() override;
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    /// A person at the page answers every prompt.
    bool consoleInteractive() const override { return true; }
    void frameStart() override;
    void frameEnd() override;
    std::string pollKey() override;

protected:
    std::int64_t now() override;
    void idleUntil(std::int64_t deadline_ns) override;
    std::int64_t dayStart() const override { return day_start_ns_; }
    void present(const Screen& screen, const ChangedRows& changes) override;
    void pollEvents() override;
    bool openDisplay() override;
    void speakerChanged(std::int64_t tick, std::uint16_t divisor) override;
    bool keysCanArrive() const override { return true; }
    /// The line under the picture.
    void showReadout(std::string_view text, const ReadoutValues& values) override;
    std::int64_t frameEarlyNs() const override;
    /// The page's status line.
    void showNotice(const Notice& notice) override;

    std::optional<DeviceKey> pausedKey() override;
    void clearLastingNotice() override;
    void typedByPerson(const std::string& key) override;
    void switchScaling() override;
    void recordingAsked() override;

private:
    static constexpr std::int64_t ns_per_ms = timebase::ns_per_ms;
    /// The longest a wait goes without looking at the page; a key, a request to stop and
    /// the page hidden end a wait at once.
    static constexpr std::int64_t longest_sleep_ns = 1000 * ns_per_ms;
    /// The longest one wait for the page's drawing lasts, so that the tone ticks go on; and
    /// the longest the page's drawing holds the next frame up.
    static constexpr int ms_per_draw_wait = 4;
    static constexpr std::int64_t longest_draw_hold_ns = 50 * ns_per_ms;
    /// How often a pause looks at the time while the speaker may change.
    static constexpr std::int64_t pause_look_ns = 10 * ns_per_ms;
    /// A quiet wait this short ends at the page's next animation frame instead of at a
    /// timer: one refresh of a 60 Hz display, and a little more.
    static constexpr std::int64_t frame_wait_ns = 20 * ns_per_ms;
    /// A frame may begin at the refresh this close before its deadline (a quarter of a 60 Hz
    /// refresh, more than a frame's own work takes), so that at the display's rate each
    /// frame begins at a refresh and no timer wakes the program between them.
    static constexpr std::int64_t frame_early_ns = 4 * ns_per_ms;

    /// The key presses the page queued, taken while time passes.
    void takeKeys();
    /// The next press the page queued, read as the platform reads it; it points into
    /// press_, which holds it until the next.
    std::optional<DeviceKey> nextPress();
    /// Lets the page run until `deadline_ns`, or with `by_frame` until its next animation
    /// frame; a key, a request to stop and the page hidden end it sooner.
    void sleepUntil(std::int64_t deadline_ns, bool by_frame);
    /// Whether the speaker is silent and the tone player has been still a while, so that
    /// no tick needs to be met on time.
    bool speakerQuiet(std::int64_t t) const { return !speaker().busy(t); }
    void holdWhileHidden();
    /// Milliseconds of the run's own time: the page's clock less the time it was hidden.
    double runMs() const;

    double start_ms_;
    double hidden_ms_ = 0;
    /// The key the program took in the frame going on ("" when none), and whether the
    /// readout changed since the frame began: the link keeps only keys that changed it.
    std::string key_taken_;
    bool in_frame_ = false;
    bool readout_changed_ = false;
    std::int64_t day_start_ns_;
    std::unique_ptr<ShownPicture> picture_ = std::make_unique<ShownPicture>();
    WebSound sound_;
    bool running_ = false;
    /// Whether the notice on the page shows until it is cleared (a pause's).
    bool lasting_notice_shown_ = false;
    PageKey press_;
};

} // namespace tidepool::web

namespace tidepool::web {

/// Hands the page a finished run's screen as its picture (for runs on virtual time).
void showOnPage(const Screen& screen);

} // namespace tidepool::web
