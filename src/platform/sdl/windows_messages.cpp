#include "platform/os/window_messages.h"
#include "platform/sdl/system_messages.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace tidepool::sdl {

namespace {

/// Sees every message of the window as its window procedure takes it, sent ones too (the
/// end of the session is sent, and must be answered before the procedure returns), and
/// keeps them out of SDL's queue: the platform has no use for them there.
int SDLCALL onEvent(void* session_ends, SDL_Event* event) {
    if (event->type != SDL_SYSWMEVENT) {
        return 1;
    }
    const SDL_SysWMmsg* message = event->syswm.msg;
    if (message != nullptr && message->subsystem == SDL_SYSWM_WINDOWS &&
        os::noteWindowMessage(message->msg.win.hwnd, message->msg.win.msg,
                              message->msg.win.wParam)) {
        (*static_cast<const std::function<void()>*>(session_ends))();
    }
    return 0;
}

} // namespace

void watchSystemMessages(const std::function<void()>* session_ends) {
    if (session_ends == nullptr) {
        SDL_SetEventFilter(nullptr, nullptr);
        SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
        return;
    }
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    // SDL hands the filter's data back as it was given.
    SDL_SetEventFilter(onEvent, const_cast<void*>(static_cast<const void*>(session_ends)));
}

} // namespace tidepool::sdl
