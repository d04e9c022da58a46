#pragma once

// The window's name as every X11 tool reads it. SDL names a window in UTF-8 only, also in
// WM_NAME, whose ICCCM types are STRING (Latin-1) and COMPOUND_TEXT: Xlib's text
// conversion then fails, and the tools that use it (pagers, old window managers, searches
// by name) see no name. This sets WM_NAME as STRING and _NET_WM_NAME as UTF8_STRING.

#include "platform/sdl/latin1_name.h"

#include <SDL.h>

#include <string_view>

namespace tidepool::sdl {

/// Names `window` `utf8` (SDL's own title too). On a display other than X11 only SDL's.
void nameWindow(SDL_Window* window, std::string_view utf8);

} // namespace tidepool::sdl
