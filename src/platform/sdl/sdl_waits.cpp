// The desktop back-end's waits: each sleeps on the window's events (on X11 in one poll() on
// the display's connection, which a signal ends too) until its deadline, the notice's end or,
// while the speaker may change, the next tone tick; without a window on the terminal.

#include "platform/sdl/sdl_platform.h"

#include <algorithm>
#include <thread>

namespace tidepool::sdl {

std::int64_t SdlPlatform::wakeBy(std::int64_t now_ns, std::int64_t deadline_ns) {
    return speaker().wakeBy(now_ns,
                            std::min({deadline_ns, now_ns + longest_sleep_ns, notice_.endsAt()}));
}

void SdlPlatform::idleUntil(std::int64_t deadline_ns) {
    pollEvents();
    const std::int64_t t = now();
    if (t >= deadline_ns) {
        return;
    }
    const std::int64_t wait_ns = std::max<std::int64_t>(wakeBy(t, deadline_ns) - t, 0);
    if (!window_) {
        if (terminal_.usable() && !graphicsUp()) {
            if (terminal_.waitForKey(wait_ns)) {
                type(KeyPress{"\r"});
            }
        } else {
            std::this_thread::sleep_for(std::chrono::nanoseconds(wait_ns));
        }
        return;
    }
    const int wait_ms = timebase::wholeMsUp(wait_ns);
    if (display_watch_) {
        // What the queues already hold would not end the wait.
        if (eventsWaiting() || display_watch_->waitForInput(wait_ms)) {
            pumpEvents();
        }
    } else if (SDL_WaitEventTimeout(nullptr, wait_ms) != 0) {
        pumpEvents();
    }
    checkDisplay();
}

} // namespace tidepool::sdl
