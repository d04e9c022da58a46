#pragma once

// The web back-end: the program compiled to WebAssembly in a page.
//  - The page shows the screen on one 640 x 480 canvas with the default palette. Only
//    complete frames are shown (PlatformBase's rule): present() copies the rows that
//    changed into the picture the page reads, and the page draws it in its next
//    requestAnimationFrame callback.
//  - Time is the page's monotonic clock since the start; the time of day is the local time
//    read once at the start and carried on by that clock. A wait hands the page control
//    for whole milliseconds (the program's loop runs unchanged under Asyncify), waking at
//    every tone tick while the speaker may change.
//  - Keys become PC key strings (see web_keys.h). Pause suspends the program until the
//    next key, which is dropped; Ctrl+Break comes from Ctrl+Pause or Ctrl+Shift+B.
//  - The speaker sounds through the page's audio (see web_sound.h).
//  - The page tells the program to stop when another program is chosen.

#include "platform/platform_base.h"
#include "platform/web/page_bridge.h"
#include "platform/web/web_sound.h"

#include <array>
#include <memory>
#include <string>

namespace tidepool::web {

class WebPlatform final : public PlatformBase {
public:
    WebPlatform(RunOptions options, BreakHandling break_handling);

    /// A person at the page answers every prompt.
    bool consoleInteractive() const override { return true; }
    void frameStart() override;
    void frameEnd() override;
    void waitTicks(std::int32_t count) override;

protected:
    std::int64_t now() override;
    void idleUntil(std::int64_t deadline_ns) override;
    std::int64_t dayStart() const override { return day_start_ns_; }
    void present(const Screen& screen, const ChangedRows& changes) override;
    void pollEvents() override;
    bool openDisplay() override;
    void speakerChanged(std::int64_t tick, std::uint16_t divisor) override;
    bool keysCanArrive() const override { return true; }

private:
    void keyPressed(const PageKey& key);
    void pauseUntilKey();
    void countFrame();
    void sleepUntil(std::int64_t deadline_ns);

    double start_ms_;
    std::int64_t day_start_ns_;
    std::unique_ptr<ShownPicture> picture_ = std::make_unique<ShownPicture>();
    WebSound sound_;
    bool running_ = false;
    bool sounding_ = false;
    std::int64_t last_change_tick_ = -1'000'000;
    // The pace: frames ended in the current second of run time, and in the one before.
    std::int64_t pace_second_ = 0;
    int frames_this_second_ = 0;
    int frames_per_second_ = 0;
    std::string readout_;
};

} // namespace tidepool::web

namespace tidepool::web {

/// Hands the page a finished run's screen as its picture (for runs on virtual time).
void showOnPage(const Screen& screen);

} // namespace tidepool::web
