#include "platform/sdl/x11_display_watch.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>

namespace tidepool::sdl {

namespace {

/// The X library's report of the loss: the platform writes its own one line instead.
int quietIoError(Display*) {
    return 0;
}

} // namespace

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
    XSetIOErrorExitHandler(
        display_, [](Display*, void* watch) { static_cast<X11DisplayWatch*>(watch)->lost_ = true; },
        this);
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
    if (lost_ || left_) {
        // Whatever still finds the connection broken, up to the process's end, fails
        // quietly.
        XSetIOErrorExitHandler(
            display_, [](Display*, void*) {}, nullptr);
        return;
    }
    // The X library's own handling again, for whatever uses the display after the window.
    XSetIOErrorHandler(previous_handler_);
    XSetIOErrorExitHandler(display_, nullptr, nullptr);
}

} // namespace tidepool::sdl
