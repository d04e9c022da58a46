#pragma once

// How the desktop's key presses reach the platform's key policy (platform/key_action.h):
// SDL's scancode is the key's place, its keycode the letter the layout puts there, its
// modifiers those held. Keys that give characters are taken from the desktop's text input
// that follows the press, so that its layout is honoured.

#include "platform/key_action.h"

#include <SDL_keyboard.h>

#include <string>
#include <string_view>
#include <vector>

namespace tidepool::sdl {

/// A press as the platform reads it.
DeviceKey deviceKey(SDL_Scancode scancode, SDL_Keycode keycode, Uint16 modifiers,
                    bool repeat = false);

/// The meaning of a press in the window: its physical key, the key the layout puts there and
/// the modifiers held (NumLock included).
KeyAction keyDown(SDL_Scancode scancode, SDL_Keycode keycode, Uint16 modifiers);

/// The key strings of a text input: one per character a PC can give (printable ASCII);
/// characters outside it are dropped.
std::vector<std::string> textKeys(std::string_view utf8);

} // namespace tidepool::sdl
