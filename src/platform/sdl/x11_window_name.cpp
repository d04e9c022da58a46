/*
 * Gives the window its name in two passes: SDL's title first, then on X11 the two name properties
 * written over what SDL left there, so the order matters.
 */
#include "platform/sdl/x11_window_name.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace tidepool::sdl {

void nameWindow(SDL_Window* window, std::string_view utf8) {
    const std::string title(utf8);
    SDL_SetWindowTitle(window, title.c_str());
    SDL_SysWMinfo info;
    // SDL reads the version before it fills the struct, and refuses the call when it is not set.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11 ||
        info.info.x11.display == nullptr) {
        return;
    }
    Display* display = info.info.x11.display;
    const ::Window x_window = info.info.x11.window;
    const std::string latin1 = latin1Name(utf8);
    XChangeProperty(display, x_window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(latin1.data()),
                    static_cast<int>(latin1.size()));
    const Atom net_wm_name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8_string = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, x_window, net_wm_name, utf8_string, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));
    // XChangeProperty only queues its request; the flush sends it now, without waiting for a
    // reply.
    XFlush(display);
}

} // namespace tidepool::sdl
