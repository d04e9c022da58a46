#pragma once

// The messages of the window's system that SDL leaves out. On Windows (windows_messages.cpp)
// Ctrl+Break, which arrives as VK_CANCEL and which SDL takes for another key, breaks as it
// does elsewhere, and the end of the session (a logoff or a shutdown) ends the run as a
// close of the window does, holding the session's end until the outputs are written. On
// X11 there are none (no_system_messages.cpp): X11's own watch is x11_display_watch.h.

#include <functional>

namespace tidepool::sdl {

/// From now on, until it is called with nullptr; once SDL's video is up, before the
/// window opens.
/// `session_ends`, which the caller keeps meanwhile, is called when the session ends
/// before the run can: it writes the outputs and ends the process.
void watchSystemMessages(const std::function<void()>* session_ends);

} // namespace tidepool::sdl
