#include "platform/web/web_platform.h"

#include "platform/backend.h"
#include "platform/pc/timebase.h"
#include "platform/web/web_keys.h"

#include <algorithm>
#include <utility>

namespace tidepool::web {

namespace {

constexpr std::int64_t ns_per_ms = 1'000'000;
/// The longest a wait goes without looking at the page; a key, a request to stop and the
/// page hidden end a wait at once.
constexpr std::int64_t longest_sleep_ns = 1000 * ns_per_ms;
/// The longest one wait for the page's drawing lasts, so that the tone ticks go on; and
/// the longest the page's drawing holds the next frame up.
constexpr int ms_per_draw_wait = 4;
constexpr std::int64_t longest_draw_hold_ns = 50 * ns_per_ms;
/// How often a pause looks at the time while the speaker may change.
constexpr std::int64_t pause_look_ns = 10 * ns_per_ms;
/// After the speaker's last change the tone player may change it again this soon; until
/// then waits wake at every tone tick so that each change is passed on in time.
constexpr std::int64_t busy_ticks_after_change = 64;
/// A quiet wait this short ends at the page's next animation frame instead of at a timer:
/// one refresh of a 60 Hz display, and a little more.
constexpr std::int64_t frame_wait_ns = 20 * ns_per_ms;
/// A frame may begin at the refresh this close before its deadline (a quarter of a 60 Hz
/// refresh, more than a frame's own work takes), so that at the display's rate each
/// frame begins at a refresh and no timer wakes the program between them.
constexpr std::int64_t frame_early_ns = 4 * ns_per_ms;

} // namespace

WebPlatform::WebPlatform(RunOptions options, BreakHandling break_handling)
    : PlatformBase(std::move(options), break_handling), start_ms_(page::nowMs()),
      day_start_ns_(
          std::clamp<std::int64_t>(page::localTimeOfDayNs(), 0, timebase::ns_per_day - 1)),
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

// --- Display --------------------------------------------------------------------------

bool WebPlatform::openDisplay() {
    page::attach(*picture_);
    page::setState("title");
    return true;
}

void WebPlatform::present(const Screen& screen, const ChangedRows& changes) {
    const std::uint32_t version = picture_->version;
    picture_->take(screen, changes);
    if (picture_->version != version) {
        page::pictureChanged();
    }
}

void WebPlatform::frameStart() {
    if (!running_) {
        running_ = true;
        page::setState("running");
    }
    // A frame starts only once the page has drawn the one before, so that the page shows
    // every frame and the frames keep the pace of the page's drawing. A hidden page draws
    // nothing: the run waits, its time held, until the page is shown.
    holdWhileHidden();
    const std::int64_t give_up = now() + longest_draw_hold_ns;
    while (picture_->drawn != picture_->version && now() < give_up) {
        catchUp();
        // A frame that waits for the page may leave no time to sleep before the next one:
        // the sound goes on from here too. With the speaker quiet no tick needs meeting:
        // the animation frame alone wakes it.
        sound_.pump(now());
        page::waitForDraw(speakerQuiet(now()) ? 0 : ms_per_draw_wait);
        holdWhileHidden();
    }
    key_taken_.clear();
    readout_changed_ = false;
    in_frame_ = true;
    PlatformBase::frameStart();
}

std::string WebPlatform::pollKey() {
    std::string key = PlatformBase::pollKey();
    if (in_frame_ && !key.empty()) {
        key_taken_ = key;
    }
    return key;
}

void WebPlatform::frameEnd() {
    PlatformBase::frameEnd(); // the readout of what the frame's key did is shown here
    in_frame_ = false;
    if (!key_taken_.empty()) {
        page::keyApplied(typedName(key_taken_), readout_changed_);
        key_taken_.clear();
    }
}

std::int64_t WebPlatform::frameEarlyNs() const {
    return frame_early_ns;
}

void WebPlatform::showReadout(std::string_view text) {
    readout_changed_ = true;
    page::setReadout(text);
}

void WebPlatform::showNotice(const Notice& notice) {
    lasting_notice_shown_ = notice.shown_ns == 0;
    page::showNotice(notice);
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
        // The page's link types again what the program got.
        if (type(KeyPress{action.key})) {
            page::keyTyped(typedName(action.key));
        }
        break;
    case KeyAction::Kind::pause:
        pauseUntilKey();
        break;
    case KeyAction::Kind::ctrl_break:
        type(KeyPress{"", true});
        break;
    case KeyAction::Kind::slower:
        slowerPace();
        break;
    case KeyAction::Kind::faster:
        fasterPace();
        break;
    case KeyAction::Kind::record:
        askToToggleRecording();
        page::recordingToggled();
        break;
    }
}

void WebPlatform::pauseUntilKey() {
    // As on a PC the program stands still while the machine goes on: the tone ticks run,
    // the page is drawn, and the next key ends the pause and is dropped. Ctrl+Break ends
    // it too, and is not dropped. The notice says so as long as the pause lasts; one that
    // came in its place meanwhile (a recording started, the pace) shows out its own time.
    showNotice(notice::paused());
    struct NoticeClearer {
        explicit NoticeClearer(WebPlatform& platform) : shown(platform) {}
        ~NoticeClearer() {
            if (shown.lasting_notice_shown_) {
                shown.lasting_notice_shown_ = false;
                page::showNotice(Notice{});
            }
        }
        NoticeClearer(const NoticeClearer&) = delete;
        NoticeClearer& operator=(const NoticeClearer&) = delete;
        WebPlatform& shown;
    } const clear_notice_when_done{*this};
    for (;;) {
        holdWhileHidden();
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
            // The page's own chords (the pace, a recording) act, and the pause goes on.
            if (action.kind == KeyAction::Kind::slower || action.kind == KeyAction::Kind::faster ||
                action.kind == KeyAction::Kind::record) {
                keyPressed(press);
                continue;
            }
            if (action.kind != KeyAction::Kind::nothing) {
                return;
            }
        }
        // A quiet speaker needs no tick on time: the pause then waits for the key alone.
        const bool quiet = speakerQuiet(now());
        sleepUntil(now() + (quiet ? longest_sleep_ns : pause_look_ns), false);
    }
}

// --- Time -----------------------------------------------------------------------------

void WebPlatform::waitTicks(std::int32_t count) {
    // Only the tone player waits for ticks: it may change the speaker at any of them.
    last_change_tick_ = std::max(last_change_tick_, timebase::toneTicksBy(now()));
    PlatformBase::waitTicks(count);
}

bool WebPlatform::speakerQuiet(std::int64_t t) const {
    return !sounding_ && timebase::toneTicksBy(t) - last_change_tick_ >= busy_ticks_after_change;
}

void WebPlatform::sleepUntil(std::int64_t deadline_ns, bool by_frame) {
    sound_.pump(now());
    const std::int64_t wait_ns = std::max<std::int64_t>(deadline_ns - now(), 0);
    // Whole milliseconds, rounded up: a wait ends at its deadline or a little after it.
    page::sleep(static_cast<int>((wait_ns + ns_per_ms - 1) / ns_per_ms), by_frame);
}

void WebPlatform::idleUntil(std::int64_t deadline_ns) {
    pollEvents();
    holdWhileHidden();
    const std::int64_t t = now();
    if (t >= deadline_ns) {
        return;
    }
    if (!speakerQuiet(t)) {
        const std::int64_t next_tick = timebase::toneTickTime(timebase::toneTicksBy(t) + 1);
        sleepUntil(std::min(deadline_ns, next_tick), false);
    } else {
        // A short quiet wait (the next frame's) ends at the page's next animation frame,
        // which is when the page draws anyway: no timer wakes the program between frames.
        sleepUntil(std::min(deadline_ns, t + longest_sleep_ns), deadline_ns - t <= frame_wait_ns);
    }
    pollEvents();
}

// --- Sound ----------------------------------------------------------------------------

void WebPlatform::speakerChanged(std::int64_t tick, std::uint16_t divisor) {
    sounding_ = divisor != 0;
    last_change_tick_ = tick;
    sound_.change(tick, divisor);
    page::speakerChanged(tick, divisor, runMs());
}

void showOnPage(const Screen& screen) {
    const auto picture = std::make_unique<ShownPicture>();
    picture->takeAll(screen);
    page::drawNow(*picture);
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
