// The web back-end's set-up and time: the page's clock less the time it was hidden, the
// hold while the page is hidden, and the choice of this back-end for a run in the page.

#include "platform/web/web_platform.h"

#include "platform/backend.h"
#include "platform/web/web_keys.h"

#include <algorithm>
#include <utility>

namespace tidepool::web {

WebPlatform::WebPlatform(RunOptions options, BreakHandling break_handling)
    : KeyboardPlatform(std::move(options), break_handling, KeyboardOf::page),
      start_ms_(page::nowMs()), day_start_ns_(std::clamp<std::int64_t>(page::localTimeOfDayNs(), 0,
                                                                       timebase::ns_per_day - 1)),
      sound_(this->options().speaker_raw) {
    // The link follows the keys typed ahead by the names the program takes them under.
    std::string names;
    for (const KeyPress& key : this->options().typed) {
        if (!key.ctrl_break) {
            names += typedName(key.key);
            names += ' ';
        }
    }
    page::keysTypedAhead(names);
}

WebPlatform::~WebPlatform() {
    page::detach(*picture_);
}

double WebPlatform::runMs() const {
    return page::nowMs() - start_ms_ - hidden_ms_;
}

std::int64_t WebPlatform::now() {
    return static_cast<std::int64_t>(runMs() * ns_per_ms);
}

void WebPlatform::holdWhileHidden() {
    if (!page::hidden()) {
        return;
    }
    // The sound up to now is handed over first, so that it ends where the run stands.
    sound_.pump(now());
    const double hidden_at_ms = page::nowMs();
    page::waitUntilShown();
    hidden_ms_ += page::nowMs() - hidden_at_ms;
}

} // namespace tidepool::web

namespace tidepool {

std::unique_ptr<PlatformBase> makeWindowPlatform(std::string_view /*program_name*/,
                                                 const RunOptions& options,
                                                 BreakHandling break_handling,
                                                 std::string& /*why*/) {
    return std::make_unique<web::WebPlatform>(options, break_handling);
}

} // namespace tidepool
