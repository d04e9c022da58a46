// The X11 parts where the window is not on X11 (Windows): no watch of a display's
// connection, and the window named by SDL alone.
#include "platform/sdl/x11_display_watch.h"
#include "platform/sdl/x11_window_name.h"

#include <string>

namespace tidepool::sdl {

std::unique_ptr<X11DisplayWatch> X11DisplayWatch::of(SDL_Window*) {
    return nullptr;
}

X11DisplayWatch::~X11DisplayWatch() = default;

void X11DisplayWatch::hideWindow() {}

bool X11DisplayWatch::windowDestroyed() const {
    return false;
}

X11OpeningGuard::X11OpeningGuard(std::function<void()>) {}

X11OpeningGuard::~X11OpeningGuard() = default;

bool X11DisplayWatch::eventsQueued() const {
    return false;
}

bool X11DisplayWatch::waitForInput(int) {
    return true;
}

void nameWindow(SDL_Window* window, std::string_view utf8) {
    SDL_SetWindowTitle(window, std::string(utf8).c_str());
}

} // namespace tidepool::sdl
