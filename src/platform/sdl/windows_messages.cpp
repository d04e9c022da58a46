#include "platform/os/window_messages.h"
#include "platform/sdl/system_messages.h"

#include <SDL.h>

namespace tidepool::sdl {

namespace {

void SDLCALL onMessage(void*, void* window, unsigned int message, Uint64 wparam, Sint64) {
    os::noteWindowMessage(window, message, wparam);
}

} // namespace

void watchSystemMessages() {
    SDL_SetWindowsMessageHook(onMessage, nullptr);
}

} // namespace tidepool::sdl
