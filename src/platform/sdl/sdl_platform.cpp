// The desktop back-end's set-up and time: SDL's hints, the clock and the time of day, and
// the choice of this back-end for a run with a window.

#include "platform/sdl/sdl_platform.h"

#include "platform/backend.h"
#include "platform/sdl/system_messages.h"

#include <algorithm>
#include <clocale>
#include <ctime>
#include <utility>

namespace tidepool::sdl {

namespace {

std::int64_t localTimeOfDayNs() {
    const auto wall = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(wall);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto since_second = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                  wall - std::chrono::system_clock::from_time_t(seconds))
                                  .count();
    const std::int64_t in_day =
        (local.tm_hour * 3600LL + local.tm_min * 60LL + local.tm_sec) * timebase::ns_per_second;
    return std::clamp<std::int64_t>(in_day + since_second, 0, timebase::ns_per_day - 1);
}

} // namespace

SdlPlatform::SdlPlatform(std::string program_name, RunOptions options, BreakHandling break_handling)
    : KeyboardPlatform(std::move(options), break_handling, KeyboardOf::window),
      name_(std::move(program_name)), start_(std::chrono::steady_clock::now()),
      day_start_ns_(localTimeOfDayNs()), scale_(this->options().scale) {
    // The platform takes SIGINT and SIGTERM itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL hands the window's title to X11 through the C library's multibyte conversion,
    // which passes the readout's UTF-8 on only under a UTF-8 character type. Nothing else
    // of the program depends on it.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    // Alt+Enter and the keys it keeps must reach the platform, not the window manager's
    // shortcuts of a fullscreen window.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The window's own framebuffer where the system has one (shared memory on X11): it
    // takes the changed rectangles as they are, where a GPU texture would redraw the
    // whole window for each frame.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

SdlPlatform::~SdlPlatform() {
    watchSystemMessages(nullptr);
    audio_.reset();
    closeDisplay();
    if (!display_left_) {
        SDL_Quit();
    }
}

bool SdlPlatform::consoleInteractive() const {
    return os::consoleInteractive();
}

std::int64_t SdlPlatform::now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                                start_)
        .count();
}

bool SdlPlatform::keysCanArrive() const {
    return window_ != nullptr || scriptPending() || terminal_.usable();
}

} // namespace tidepool::sdl

namespace tidepool {

std::unique_ptr<PlatformBase> makeWindowPlatform(std::string_view program_name,
                                                 const RunOptions& options,
                                                 BreakHandling break_handling,
                                                 std::string& /*why*/) {
    // The platform always comes up; when no window can be had, the program's attempt to
    // switch into the graphics mode fails and it reports that as it should.
    return std::make_unique<sdl::SdlPlatform>(std::string(program_name), options, break_handling);
}

} // namespace tidepool
