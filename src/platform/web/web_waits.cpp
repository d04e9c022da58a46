// The web back-end's waits: each hands the page control for whole milliseconds, waking at
// every tone tick while the speaker may change; a short quiet wait ends at the page's next
// animation frame.

#include "platform/web/web_platform.h"

#include <algorithm>

namespace tidepool::web {

void WebPlatform::sleepUntil(std::int64_t deadline_ns, bool by_frame) {
    sound_.pump(now());
    const std::int64_t wait_ns = std::max<std::int64_t>(deadline_ns - now(), 0);
    // Whole milliseconds, rounded up: a wait ends at its deadline or a little after it.
    page::sleep(timebase::wholeMsUp(wait_ns), by_frame);
}

void WebPlatform::idleUntil(std::int64_t deadline_ns) {
    pollEvents();
    holdWhileHidden();
    const std::int64_t t = now();
    if (t >= deadline_ns) {
        return;
    }
    if (!speakerQuiet(t)) {
        sleepUntil(speaker().wakeBy(t, deadline_ns), false);
    } else {
        // A short quiet wait (the next frame's) ends at the page's next animation frame,
        // which is when the page draws anyway: no timer wakes the program between frames.
        sleepUntil(std::min(deadline_ns, t + longest_sleep_ns), deadline_ns - t <= frame_wait_ns);
    }
    pollEvents();
}

} // namespace tidepool::web
