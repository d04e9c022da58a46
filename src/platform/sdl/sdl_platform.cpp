#include "platform/sdl/sdl_platform.h"

#include "platform/backend.h"
#include "platform/exit_status.h"
#include "platform/os/quiet_stderr.h"
#include "platform/pc/palette.h"
#include "platform/pc/timebase.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/system_messages.h"
#include "platform/sdl/window_icon.h"
#include "platform/sdl/x11_window_name.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <thread>
#include <utility>

namespace tidepool::sdl {

namespace {

using timebase::ns_per_ms;
using timebase::wholeMsUp;
/// The longest a wait sleeps before it looks at the signals again. On X11 a signal ends
/// the wait at once; this bounds one that lands just before the wait begins or on another
/// thread, and the waits on other displays, which SDL sleeps on through a signal. It is
/// longer than a clock step, so that the title's prompt wakes only for those.
constexpr std::int64_t longest_sleep_ns = 100 * ns_per_ms;
/// A look at the window's events this soon after the last one finds nothing that the wait
/// after it would miss: what arrives in between is on the connection, or in a queue that is
/// looked at before the wait sleeps.
constexpr std::int64_t pump_gap_ns = ns_per_ms;
/// Gives the window its icon, the same picture as the installed icons. A window manager
/// that takes no icon leaves the window as it was.
void setWindowIcon(SDL_Window* window) {
    // SDL only reads the pixels, and copies them before this returns.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(window_icon_rgba.data()), window_icon_px, window_icon_px, 32,
        window_icon_px * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon != nullptr) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
}

/// After the speaker's last change the tone player may still change it this soon again;
/// until then waits wake at every tone tick so that each change reaches the sound in time.
constexpr std::int64_t busy_ticks_after_change = 64;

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

bool isModifier(SDL_Scancode scancode) {
    return (scancode >= SDL_SCANCODE_LCTRL && scancode <= SDL_SCANCODE_RGUI) ||
           scancode == SDL_SCANCODE_CAPSLOCK || scancode == SDL_SCANCODE_NUMLOCKCLEAR ||
           scancode == SDL_SCANCODE_SCROLLLOCK || scancode == SDL_SCANCODE_MODE;
}

} // namespace

SdlPlatform::SdlPlatform(std::string program_name, RunOptions options, BreakHandling break_handling)
    : PlatformBase(std::move(options), break_handling), name_(std::move(program_name)),
      start_(std::chrono::steady_clock::now()), day_start_ns_(localTimeOfDayNs()),
      scale_(this->options().scale) {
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

void SdlPlatform::waitTicks(std::int32_t count) {
    // Only the tone player waits for ticks: it may change the speaker at any of them.
    last_change_tick_ = std::max(last_change_tick_, timebase::toneTicksBy(now()));
    PlatformBase::waitTicks(count);
}

std::int64_t SdlPlatform::now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                                start_)
        .count();
}

bool SdlPlatform::keysCanArrive() const {
    return window_ != nullptr || scriptPending() || terminal_.usable();
}

// --- Display --------------------------------------------------------------------------

bool SdlPlatform::openDisplay() {
    auto fail = [&](const std::string& why) {
        std::cerr << name_ << ": cannot open a window: " << why << "; try --headless\n";
        window_.reset();
        if (video_up_) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            video_up_ = false;
        }
        return false;
    };
    bool video_started = false;
    {
        const os::QuietStandardError quiet; // the video drivers SDL tries complain there
        video_started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    if (!video_started) {
        return fail(SDL_GetError());
    }
    video_up_ = true;
    watchSystemMessages(&session_ends_);
    // Without a display SDL falls back to drivers that show nothing; only a run that asks
    // for one of them by name gets it.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && (asked == nullptr || driver != asked)) {
        return fail("no display (SDL could only offer its invisible '" + driver + "' driver)");
    }

    // The sound device starts first, so that it runs by the time the first tone comes.
    if (!options().mute && !audio_) {
        std::string why;
        audio_ = SdlAudio::open({options().speaker_raw, options().volume}, start_, why);
        if (!audio_) {
            std::cerr << name_ << ": sound is off (" << why << ")\n";
        }
    }

    SDL_Rect usable{0, 0, Screen::width_px, Screen::height_px};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        usable = {0, 0, Screen::width_px, Screen::height_px};
    }
    const int factor =
        std::max(1, std::min(usable.w / Screen::width_px, usable.h / Screen::height_px));
    window_.reset(SDL_CreateWindow(name_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   Screen::width_px * factor, Screen::height_px * factor,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window_) {
        return fail(SDL_GetError());
    }
    SDL_SetWindowMinimumSize(window_.get(), Screen::width_px / 2, Screen::height_px / 2);
    setWindowIcon(window_.get());
    nameWindow(window_.get(), name_);
    display_watch_ = X11DisplayWatch::of(window_.get());
    layout();
    if (surface_ == nullptr) {
        return fail(SDL_GetError());
    }
    SDL_StartTextInput();
    // Opening the window took a while; the ticks of that time pass now, while the tone
    // player is still idle, so that the first tune starts on time.
    catchUp();
    return true;
}

void SdlPlatform::closeDisplay() {
    if (display_left_) {
        return;
    }
    // SIGTERM and SIGHUP come with a logout or a shutdown, while the display server may be
    // going down: then nothing more is said to it. On X11 the window is left to the
    // process's end in any case (x11_display_watch.h).
    if (window_ && (display_watch_ || signals_.endRequested())) {
        if (display_watch_ && !signals_.endRequested()) {
            display_watch_->hideWindow();
        }
        leaveDisplay();
        return;
    }
    if (window_) {
        SDL_StopTextInput();
    }
    window_.reset();
    display_watch_.reset();
    surface_ = nullptr;
    if (video_up_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        video_up_ = false;
    }
}

void SdlPlatform::layout() {
    surface_ = SDL_GetWindowSurface(window_.get());
    if (surface_ == nullptr) {
        return;
    }
    std::array<std::uint32_t, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const Rgb c = defaultPalette[i];
        colours[i] = SDL_MapRGB(surface_->format, c.r, c.g, c.b);
    }
    const SDL_PixelFormat& format = *surface_->format;
    const bool byte_channels =
        format.BytesPerPixel >= 3 && format.Rloss == 0 && format.Gloss == 0 && format.Bloss == 0;
    picture_.layout(surface_->w, surface_->h, format.BytesPerPixel, colours, scale_, byte_channels);
    colours_ = colours;
}

void SdlPlatform::present(const Screen& screen, const ChangedRows& changes) {
    paint(screen, changes);
    if (graphicsUp()) {
        catchUp(); // the ticks that fell due while the window was being drawn
    }
}

void SdlPlatform::paint(const Screen& screen, const ChangedRows& changes) {
    WindowPicture::Pixels pixels;
    const bool must_lock = surface_ != nullptr && SDL_MUSTLOCK(surface_);
    if (surface_ != nullptr && (!must_lock || SDL_LockSurface(surface_) == 0)) {
        pixels = {static_cast<std::uint8_t*>(surface_->pixels), surface_->pitch};
    }
    send_whole_ = picture_.paint(screen, changes, pixels) || send_whole_;
    if (notice_.showing() && pixels.first_row != nullptr) {
        // Over whatever the picture just changed under it; the bands sent cover that.
        notice_.draw(pixels, surface_->w, surface_->h, surface_->format->BytesPerPixel,
                     picture_.placement(), colours_[15], colours_[0]);
    }
    if (must_lock && pixels.first_row != nullptr) {
        SDL_UnlockSurface(surface_);
    }
    const bool visible =
        window_ && surface_ != nullptr &&
        (SDL_GetWindowFlags(window_.get()) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
    if (!visible) {
        return; // the surface keeps the picture for when the window shows again
    }
    if (send_whole_) {
        SDL_UpdateWindowSurface(window_.get());
        send_whole_ = false;
    } else if (const auto& bands = picture_.bands(); !bands.empty()) {
        SDL_UpdateWindowSurfaceRects(window_.get(), bands.data(), static_cast<int>(bands.size()));
    }
}

void SdlPlatform::pollEvents() {
    checkSignals();
    if (audio_) {
        audio_->restWhenSilent();
    }
    if (notice_.showing() && now() >= notice_.endsAt()) {
        endNotice();
    }
    if (eventsWaiting() || now() - last_pump_ns_ >= pump_gap_ns) {
        pumpEvents();
    }
}

void SdlPlatform::showReadout(std::string_view text) {
    readout_ = text;
    if (window_) {
        nameWindow(window_.get(), text);
        if (fullscreen()) {
            showNotice(notice::readout(text));
        }
    }
}

void SdlPlatform::showNotice(const Notice& notice) {
    notice_.show(notice, now());
    repaintWhole();
}

void SdlPlatform::endNotice() {
    if (notice_.showing()) {
        notice_.clear();
        repaintWhole();
    }
}

void SdlPlatform::repaintWhole() {
    if (window_ && surface_ != nullptr) {
        picture_.invalidate();
        paint(screen(), ChangedRows{});
    }
}

bool SdlPlatform::fullscreen() const {
    return window_ && (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlPlatform::toggleFullscreen() {
    const bool leaving = fullscreen();
    SDL_SetWindowFullscreen(window_.get(), leaving ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    layout();
    if (!leaving && !readout_.empty()) {
        showNotice(notice::readout(readout_)); // the title bar, and the readout in it, is gone
    }
}

void SdlPlatform::switchScaling() {
    scale_ = scale_ == ScaleMode::sharp ? ScaleMode::crisp : ScaleMode::sharp;
    layout();
    showNotice(notice::scaled(scale_));
}

// --- Events ---------------------------------------------------------------------------

void SdlPlatform::endSessionNow() {
    // The system may end the process as soon as the window has taken the end of the
    // session: every output is written now, and the process leaves with the run's status.
    const std::vector<std::string> failures = finish();
    for (const std::string& failure : failures) {
        std::cerr << name_ << ": " << failure << '\n';
    }
    std::cout.flush();
    std::cerr.flush();
    std::_Exit(failures.empty() && failuresTold() == 0 ? exit_status::ok : exit_status::failed);
}

void SdlPlatform::checkSignals() {
    if (signals_.endRequested()) {
        throw ProgramEnd{0};
    }
    if (signals_.takeInterrupt()) {
        type(KeyPress{"", true});
    }
}

void SdlPlatform::pumpEvents() {
    if (!window_) {
        return;
    }
    checkSignals(); // a signal that came during the wait: the display may be going
    last_pump_ns_ = now();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        handle(event);
    }
    checkDisplay();
}

bool SdlPlatform::eventsWaiting() const {
    return window_ && (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE ||
                       (display_watch_ && display_watch_->eventsQueued()));
}

void SdlPlatform::checkDisplay() {
    if (display_watch_ && display_watch_->lost()) {
        std::cerr << name_ << ": the display was lost (the connection to the X server broke)\n";
        leaveDisplay(); // the run ends and its outputs are written
        throw ProgramEnd{exit_status::failed};
    }
}

void SdlPlatform::leaveDisplay() {
    // The window and SDL's video are left as they are: closing them would speak to the X
    // server, and SDL keeps a second connection to it whose loss the X library would answer
    // with exit().
    display_left_ = true;
    window_.release(); // SDL keeps its own list of its windows
    surface_ = nullptr;
    if (display_watch_) {
        display_watch_->leave();
    }
}

void SdlPlatform::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        throw ProgramEnd{0};
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            throw ProgramEnd{0};
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            layout();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
            send_whole_ = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // An Alt that was held when the window lost the focus was let go elsewhere.
            SDL_SetModState(static_cast<SDL_Keymod>(SDL_GetModState() & ~KMOD_ALT));
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
        keyPressed(event.key);
        break;
    case SDL_TEXTINPUT:
        if (drop_text_) {
            drop_text_ = false;
        } else if (expect_text_) {
            for (const std::string& key : textKeys(event.text.text)) {
                type(KeyPress{key});
            }
        }
        expect_text_ = false;
        break;
    default:
        break;
    }
}

void SdlPlatform::keyPressed(const SDL_KeyboardEvent& key) {
    const KeyAction action = keyDown(key.keysym.scancode, key.keysym.sym, key.keysym.mod);
    expect_text_ = false;
    drop_text_ = false;
    switch (action.kind) {
    case KeyAction::Kind::nothing:
        break;
    case KeyAction::Kind::text:
        expect_text_ = true;
        break;
    case KeyAction::Kind::key:
        type(KeyPress{action.key});
        break;
    case KeyAction::Kind::fullscreen:
        if (key.repeat == 0) {
            toggleFullscreen();
        }
        break;
    case KeyAction::Kind::pause:
        if (key.repeat == 0) {
            pauseUntilKey();
        }
        break;
    case KeyAction::Kind::ctrl_break:
        if (key.repeat == 0) {
            type(KeyPress{"", true});
        }
        break;
    case KeyAction::Kind::print_screen:
        if (key.repeat == 0) {
            askForScreenshot();
        }
        break;
    case KeyAction::Kind::record:
        if (key.repeat == 0) {
            askToToggleRecording();
        }
        break;
    case KeyAction::Kind::slower:
        slowerPace();
        break;
    case KeyAction::Kind::faster:
        fasterPace();
        break;
    case KeyAction::Kind::scale:
        if (key.repeat == 0) {
            switchScaling();
        }
        break;
    }
}

void SdlPlatform::pauseUntilKey() {
    // As on a PC the program stands still while the machine goes on: the tone ticks run,
    // the window is redrawn, and the next key ends the pause and is dropped. Ctrl+Break
    // ends it too, and is not dropped.
    showNotice(notice::paused());
    struct NoticeEnds {
        SdlPlatform& platform;
        ~NoticeEnds() { platform.endNotice(); }
    } notice_ends{*this};
    for (;;) {
        catchUp();
        checkSignals();
        checkDisplay();
        showPicture();
        const std::int64_t t = now();
        SDL_Event event;
        if (SDL_WaitEventTimeout(
                &event, std::max(1, wholeMsUp(wakeBy(t, t + longest_sleep_ns) - t))) == 0) {
            continue;
        }
        if (event.type == SDL_KEYDOWN && event.key.repeat == 0 &&
            !isModifier(event.key.keysym.scancode)) {
            const KeyAction action =
                keyDown(event.key.keysym.scancode, event.key.keysym.sym, event.key.keysym.mod);
            if (action.kind == KeyAction::Kind::ctrl_break) {
                type(KeyPress{"", true});
            } else {
                expect_text_ = false;
                drop_text_ = action.kind == KeyAction::Kind::text;
            }
            return;
        }
        if (event.type == SDL_TEXTINPUT) {
            continue;
        }
        handle(event);
    }
}

// --- Time -----------------------------------------------------------------------------

std::int64_t SdlPlatform::wakeBy(std::int64_t now_ns, std::int64_t deadline_ns) {
    std::int64_t until = std::min({deadline_ns, now_ns + longest_sleep_ns, notice_.endsAt()});
    if (speakerBusy()) {
        until = std::min(until, timebase::toneTickTime(timebase::toneTicksBy(now_ns) + 1));
    }
    return until;
}

bool SdlPlatform::speakerBusy() {
    const std::int64_t tick = timebase::toneTicksBy(now());
    return sounding_ || tick - last_change_tick_ < busy_ticks_after_change;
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
    const int wait_ms = wholeMsUp(wait_ns);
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

// --- Sound ----------------------------------------------------------------------------

void SdlPlatform::speakerChanged(std::int64_t tick, std::uint16_t divisor) {
    sounding_ = divisor != 0;
    last_change_tick_ = tick;
    std::string why;
    if (audio_ && !audio_->change(tick, divisor, why)) {
        std::cerr << name_ << ": sound is off (" << why << ")\n";
        audio_.reset();
    }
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
