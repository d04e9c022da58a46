// The desktop back-end's events: the signals, the window's events and the display's
// loss, and the keys, which the platform's key policy reads (keyboard_platform.h), in a
// pause too.

#include "platform/exit_status.h"
#include "platform/os/files.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_platform.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

namespace tidepool::sdl {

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
    if (display_watch_ && (display_watch_->lost() || display_watch_->windowDestroyed())) {
        endOpenLine();
        std::cerr << name_
                  << (display_watch_->lost()
                          ? ": the display was lost (the connection to the X server broke)\n"
                          : ": the window was lost (another program destroyed it)\n");
        leaveDisplay(); // the run ends and its outputs are written
        throw ProgramEnd{exit_status::failed};
    }
}

void SdlPlatform::lostWhileOpening() {
    // Called by the X library, which ends the process (status 1) once this returns.
    endOpenLine();
    std::cerr << name_ << ": the display was lost (the connection to the X server broke)\n";
    for (const std::string& failure : finish()) {
        std::cerr << name_ << ": " << failure << '\n';
    }
    os::removeHeldNamesNow(); // what an output that failed still held
}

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
    expect_text_ = false;
    drop_text_ = false;
    pressed(deviceKey(key.keysym.scancode, key.keysym.sym, key.keysym.mod, key.repeat != 0));
}

void SdlPlatform::characterFollows(bool typed) {
    expect_text_ = typed;
    drop_text_ = !typed;
}

std::optional<DeviceKey> SdlPlatform::pausedKey() {
    checkSignals();
    checkDisplay();
    if (notice_.showing() && now() >= notice_.endsAt()) {
        endNotice(); // one that a chord showed in the pause's place
    }
    const std::int64_t t = now();
    SDL_Event event;
    if (SDL_WaitEventTimeout(
            &event, std::max(1, timebase::wholeMsUp(wakeBy(t, t + longest_sleep_ns) - t))) == 0) {
        return std::nullopt;
    }
    if (event.type == SDL_KEYDOWN) {
        expect_text_ = false;
        drop_text_ = false;
        const SDL_Keysym& key = event.key.keysym;
        return deviceKey(key.scancode, key.sym, key.mod, event.key.repeat != 0);
    }
    if (event.type != SDL_TEXTINPUT) { // a pause types nothing
        handle(event);
    }
    return std::nullopt;
}

} // namespace tidepool::sdl
