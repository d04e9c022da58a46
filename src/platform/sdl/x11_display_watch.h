#pragma once

// On X11 the connection to the display can break (the X server ends or its machine goes
// away). The X library then calls exit() itself, which would lose every recording. This
// watch takes the place of that exit for the window's display: the loss is only noted,
// the X library's calls fail from then on, and the platform ends the run as it should.
// SDL has no word for this, so the desktop back-end speaks to the X library here (and
// only here) directly.
//
// The watch also waits on the display: SDL's own wait looks at the X library's queue
// several times over before and after it sleeps, and sleeps on through a signal; this
// one looks once, sleeps in one poll() on the connection and wakes for a signal too.
//
// The X library answers an error the server reports (a request on a window that another
// program destroyed: a task bar's close, `xdotool windowclose`) by ending the process
// too, with several lines. The watch notes the loss of its window instead, and every
// other such error fails its request alone. A connection lost while SDL opens its video
// and the window, before the watch can take over, still ends the process: the X library
// leaves no way out of it there; the guard of the opening first has the run's outputs
// written and its line said.
//
// The window is never closed through SDL: that waits on the X server for replies and
// events, and when the connection breaks meanwhile (a logout or a shutdown takes the
// server down as the run ends) the X library's wait for an event never ends, or SDL's
// second connection answers the loss with exit(); the recordings would be lost either way.
// The window is only taken off the screen, which waits for nothing, and left with SDL's
// video to the process's end, when the X server drops them with the connection.

#include <SDL.h>

#include <functional>
#include <memory>

struct _XDisplay; // the X library's display, as its headers name it

namespace tidepool::sdl {

class X11DisplayWatch {
public:
    /// Watches the display of `window`; nullptr when it is not on X11.
    static std::unique_ptr<X11DisplayWatch> of(SDL_Window* window);
    ~X11DisplayWatch();
    X11DisplayWatch(const X11DisplayWatch&) = delete;
    X11DisplayWatch& operator=(const X11DisplayWatch&) = delete;

    /// Whether the connection to the display was lost.
    bool lost() const { return lost_; }
    /// Whether another program destroyed the window (the server said so of a request on it).
    bool windowDestroyed() const;
    /// Takes the window off the screen: one request sent, no reply or event waited for.
    void hideWindow();
    /// The window is left to the end of the process: nothing speaks to the display from
    /// now on, and a loss that the X library finds later on stays quiet to the end.
    void leave() { left_ = true; }
    /// Whether the X library holds events that SDL has not taken (read along with a
    /// reply): a wait would not see them arrive.
    bool eventsQueued() const;
    /// Sends what the X library holds for the server, then sleeps until the server speaks,
    /// a signal arrives or `timeout_ms` passes. True when something came from the server
    /// (or the connection broke): SDL's events should be pumped.
    bool waitForInput(int timeout_ms);

private:
    X11DisplayWatch(_XDisplay* display, unsigned long window);

    _XDisplay* display_;
    unsigned long window_; // the X library's Window
    bool lost_ = false;
    bool left_ = false;
    int (*previous_handler_)(_XDisplay*) = nullptr;
};

/// For its lifetime, while SDL opens its video and the window: a connection to the X
/// server lost meanwhile calls `last_words` before the X library ends the process (with
/// status 1), so that the run's outputs are written and the loss said.
class X11OpeningGuard {
public:
    explicit X11OpeningGuard(std::function<void()> last_words);
    ~X11OpeningGuard();
    X11OpeningGuard(const X11OpeningGuard&) = delete;
    X11OpeningGuard& operator=(const X11OpeningGuard&) = delete;
};

} // namespace tidepool::sdl
