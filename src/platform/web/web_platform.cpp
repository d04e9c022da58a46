#include "platform/web/web_platform.h"

#include "platform/backend.h"
#include "platform/pc/palette.h"
#include "platform/pc/timebase.h"
#include "platform/web/web_keys.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace tidepool::web {

namespace {

constexpr std::int64_t ns_per_ms = 1'000'000;
/// The longest a wait goes without looking at the page's keys and requests.
constexpr std::int64_t longest_sleep_ns = 50 * ns_per_ms;
/// How often a pause looks for the key that ends it.
constexpr std::int64_t pause_look_ns = 10 * ns_per_ms;
/// After the speaker's last change the tone player may change it again this soon; until
/// then waits wake at every tone tick so that each change is passed on in time.
constexpr std::int64_t busy_ticks_after_change = 64;

/// The 16 colours as 0xRRGGBB.
std::array<std::uint32_t, 16> pagePalette() {
    std::array<std::uint32_t, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const Rgb c = defaultPalette[i];
        colours[i] =
            static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 | c.b;
    }
    return colours;
}

/// Copies the changed rows of the screen into the page's picture.
void copyRows(const Screen& screen, const ChangedRows& changes, ShownPicture& shown) {
    bool changed = false;
    for (int y = 0; y < Screen::height_px; ++y) {
        if (!changes.rowChanged(y)) {
            continue;
        }
        const auto row = static_cast<std::size_t>(y) * Screen::width_px;
        const auto first = static_cast<std::size_t>(changes.first[static_cast<std::size_t>(y)]);
        const auto last = static_cast<std::size_t>(changes.last[static_cast<std::size_t>(y)]);
        std::memcpy(shown.pixels + row + first, screen.pixels().data() + row + first,
                    last - first + 1);
        shown.top = shown.top < 0 ? y : std::min(shown.top, y);
        shown.bottom = std::max(shown.bottom, y);
        changed = true;
    }
    if (changed) {
        ++shown.version;
    }
}

} // namespace

WebPlatform::WebPlatform(RunOptions options, BreakHandling break_handling)
    : PlatformBase(std::move(options), break_handling), start_ms_(page::nowMs()),
      day_start_ns_(
          std::clamp<std::int64_t>(page::localTimeOfDayNs(), 0, timebase::ns_per_day - 1)),
      palette_(pagePalette()) {}

std::int64_t WebPlatform::now() {
    return static_cast<std::int64_t>((page::nowMs() - start_ms_) * ns_per_ms);
}

// --- Display --------------------------------------------------------------------------

bool WebPlatform::openDisplay() {
    page::attach(*picture_, palette_.data());
    page::setState("title");
    return true;
}

void WebPlatform::present(const Screen& screen, const ChangedRows& changes) {
    copyRows(screen, changes, *picture_);
}

void WebPlatform::frameStart() {
    if (!running_) {
        running_ = true;
        page::setState("running");
    }
    PlatformBase::frameStart();
}

void WebPlatform::frameEnd() {
    countFrame();
    PlatformBase::frameEnd();
}

void WebPlatform::countFrame() {
    const std::int64_t second = now() / timebase::ns_per_second;
    if (second != pace_second_) {
        frames_per_second_ = second == pace_second_ + 1 ? frames_this_second_ : 0;
        frames_this_second_ = 0;
        pace_second_ = second;
    }
    ++frames_this_second_;
    std::string text = readoutText(frames_per_second_);
    if (text != readout_) {
        readout_ = std::move(text);
        page::setReadout(readout_);
    }
}

// --- Keys -----------------------------------------------------------------------------

void WebPlatform::pollEvents() {
    if (page::stopRequested()) {
        throw ProgramEnd{0};
    }
    PageKey press;
    while (page::nextKey(press)) {
        keyPressed(press);
    }
}

void WebPlatform::keyPressed(const PageKey& press) {
    const KeyAction action = keyDown(press.code, press.key, press.modifiers);
    switch (action.kind) {
    case KeyAction::Kind::nothing:
        break;
    case KeyAction::Kind::key:
        type(KeyPress{action.key});
        break;
    case KeyAction::Kind::pause:
        pauseUntilKey();
        break;
    case KeyAction::Kind::ctrl_break:
        type(KeyPress{"", true});
        break;
    }
}

void WebPlatform::pauseUntilKey() {
    // As on a PC the program stands still while the machine goes on: the tone ticks run,
    // the page is drawn, and the next key ends the pause and is dropped. Ctrl+Break ends
    // it too, and is not dropped.
    for (;;) {
        catchUp();
        if (page::stopRequested()) {
            throw ProgramEnd{0};
        }
        showPicture();
        PageKey press;
        while (page::nextKey(press)) {
            const KeyAction action = keyDown(press.code, press.key, press.modifiers);
            if (action.kind == KeyAction::Kind::ctrl_break) {
                type(KeyPress{"", true});
                return;
            }
            if (action.kind != KeyAction::Kind::nothing) {
                return;
            }
        }
        sleepUntil(now() + pause_look_ns);
    }
}

// --- Time -----------------------------------------------------------------------------

void WebPlatform::waitTicks(std::int32_t count) {
    // Only the tone player waits for ticks: it may change the speaker at any of them.
    last_change_tick_ = std::max(last_change_tick_, timebase::toneTicksBy(now()));
    PlatformBase::waitTicks(count);
}

void WebPlatform::sleepUntil(std::int64_t deadline_ns) {
    sound_.pump(now());
    const std::int64_t wait_ns = std::max<std::int64_t>(deadline_ns - now(), 0);
    // Whole milliseconds, rounded up: a wait ends at its deadline or a little after it.
    page::sleepMs(static_cast<int>((wait_ns + ns_per_ms - 1) / ns_per_ms));
}

void WebPlatform::idleUntil(std::int64_t deadline_ns) {
    pollEvents();
    const std::int64_t t = now();
    if (t >= deadline_ns) {
        return;
    }
    std::int64_t until = std::min(deadline_ns, t + longest_sleep_ns);
    const std::int64_t tick = timebase::toneTicksBy(t);
    if (sounding_ || tick - last_change_tick_ < busy_ticks_after_change) {
        until = std::min(until, timebase::toneTickTime(tick + 1));
    }
    sleepUntil(until);
    pollEvents();
}

// --- Sound ----------------------------------------------------------------------------

void WebPlatform::speakerChanged(std::int64_t tick, std::uint16_t divisor) {
    sounding_ = divisor != 0;
    last_change_tick_ = tick;
    sound_.change(tick, divisor);
    page::speakerChanged(tick, divisor, page::nowMs() - start_ms_);
}

void showOnPage(const Screen& screen) {
    const auto picture = std::make_unique<ShownPicture>();
    const std::array<std::uint32_t, 16> palette = pagePalette();
    ChangedRows all;
    for (int y = 0; y < Screen::height_px; ++y) {
        all.add(y, 0, Screen::width_px - 1);
    }
    copyRows(screen, all, *picture);
    page::drawNow(*picture, palette.data());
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
