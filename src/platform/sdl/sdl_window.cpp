// The desktop back-end's window: opening and closing it, its layout, painting the picture
// and the notice over it, the title, fullscreen and the scaling.

#include "platform/os/quiet_stderr.h"
#include "platform/pc/palette.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/system_messages.h"
#include "platform/sdl/window_icon.h"
#include "platform/sdl/x11_window_name.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <optional>

namespace tidepool::sdl {

namespace {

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

} // namespace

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
    // SDL opens its connection to an X server here: one lost before the watch below takes
    // over ends the process, its outputs written first.
    std::optional<os::QuietStandardError> quiet; // the video drivers SDL tries complain there
    const X11OpeningGuard guard([this, &quiet] {
        if (quiet) {
            quiet->speak();
        }
        lostWhileOpening();
    });
    quiet.emplace();
    const bool video_started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    quiet.reset();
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

void SdlPlatform::showReadout(std::string_view text, const ReadoutValues& /*values*/) {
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

void SdlPlatform::clearLastingNotice() {
    if (notice_.showing() && notice_.endsAt() == std::numeric_limits<std::int64_t>::max()) {
        endNotice();
    }
}

} // namespace tidepool::sdl
