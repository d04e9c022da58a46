#include "platform/sdl/x11_display_watch.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <utility>

namespace tidepool::sdl {

namespace {

/// What the X library's handlers share with the watch and the guard: the handlers take
/// no data of their own, so this is the one place of it.
struct Shared {
    /// Set while the window opens (X11OpeningGuard).
    std::function<void()> last_words;
    /// The window watched (0: none), and whether the server said it is gone.
    Window window = 0;
    bool window_destroyed = false;
    XErrorHandler previous_error_handler = nullptr;
};
Shared shared;

/// The X library's report of the loss: the platform writes its own one line instead.
int quietIoError(Display*) {
    if (shared.last_words) {
        // Lost while the window opens: the X library ends the process once this returns.
        const std::function<void()> last_words = std::exchange(shared.last_words, nullptr);
        last_words();
    }
    return 0;
}

/// An error the server reports: a request on the window that another program destroyed
/// notes the loss of the window; any other fails its request alone, in place of the X
/// library's lines and end of the process.
int noteError(Display*, XErrorEvent* error) {
    if (shared.window != 0 && error->resourceid == shared.window &&
        (error->error_code == BadWindow || error->error_code == BadDrawable)) {
        shared.window_destroyed = true;
    }
    return 0;
}

} // namespace

X11OpeningGuard::X11OpeningGuard(std::function<void()> last_words) {
    shared.last_words = std::move(last_words);
    XSetIOErrorHandler(quietIoError);
}

X11OpeningGuard::~X11OpeningGuard() {
    shared.last_words = nullptr;
}

std::unique_ptr<X11DisplayWatch> X11DisplayWatch::of(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<X11DisplayWatch>(
        new X11DisplayWatch(info.info.x11.display, info.info.x11.window));
}

X11DisplayWatch::X11DisplayWatch(Display* display, Window window)
    : display_(display), window_(window) {
    previous_handler_ = XSetIOErrorHandler(quietIoError);
    shared.last_words = nullptr; // a loss from now on is the watch's to note
    // After SDL's own, which it set as its video started.
    shared.window = window;
    shared.window_destroyed = false;
    shared.previous_error_handler = XSetErrorHandler(noteError);
    XSetIOErrorExitHandler(
        display_, [](Display*, void* watch) { static_cast<X11DisplayWatch*>(watch)->lost_ = true; },
        this);
}

bool X11DisplayWatch::windowDestroyed() const {
    return shared.window_destroyed;
}

bool X11DisplayWatch::eventsQueued() const {
    return !lost_ && XEventsQueued(display_, QueuedAlready) > 0;
}

void X11DisplayWatch::hideWindow() {
    if (!lost_ && !left_) {
        XUnmapWindow(display_, window_);
        XFlush(display_); // on a broken connection this fails at once, quietly
    }
}

bool X11DisplayWatch::waitForInput(int timeout_ms) {
    if (lost_) {
        return true;
    }
    XFlush(display_);
    pollfd connection{ConnectionNumber(display_), POLLIN, 0};
    return poll(&connection, 1, timeout_ms) > 0;
}

X11DisplayWatch::~X11DisplayWatch() {
    shared.window = 0;
    if (lost_ || left_) {
        // Whatever still finds the connection broken, up to the process's end, fails
        // quietly.
        XSetIOErrorExitHandler(
            display_, [](Display*, void*) {}, nullptr);
        return;
    }
    // The X library's own handling again, for whatever uses the display after the window.
    XSetErrorHandler(shared.previous_error_handler);
    XSetIOErrorHandler(previous_handler_);
    XSetIOErrorExitHandler(display_, nullptr, nullptr);
}

} // namespace tidepool::sdl
