#pragma once

// How the desktop's key presses become the key strings of a PC keyboard. Keys that give
// characters are taken from the desktop's text input, so that its layout is honoured; all
// other keys, and every key held with Ctrl or Alt, come from the PC key table by scancode.

#include <SDL_keyboard.h>

#include <string>
#include <string_view>
#include <vector>

namespace tidepool::sdl {

/// What one key press means.
struct KeyAction {
    enum class Kind {
        nothing,      ///< gives nothing (a modifier alone, an unknown key)
        text,         ///< the character comes with the text input that follows
        key,          ///< `key` goes into the keyboard buffer
        fullscreen,   ///< Alt+Enter: the platform toggles fullscreen
        pause,        ///< Pause: the platform suspends the program until the next key
        ctrl_break,   ///< Ctrl+Break (Ctrl+Pause)
        print_screen, ///< PrintScreen or Ctrl+F5: the platform saves the screen
        record,       ///< Ctrl+Alt+F5 or Ctrl+Shift+F5: a GIF recording starts or stops
        slower,       ///< Ctrl+F11: the next slower pace
        faster,       ///< Ctrl+F12: the next faster pace
        scale         ///< Ctrl+Shift+F9: the window's scaling, sharp or crisp
    };
    Kind kind = Kind::nothing;
    std::string key;
    bool operator==(const KeyAction&) const = default;
};

/// The meaning of a key press: its physical key, the key the layout puts there and the
/// modifiers held (NumLock included).
KeyAction keyDown(SDL_Scancode scancode, SDL_Keycode keycode, Uint16 modifiers);

/// The key strings of a text input: one per character a PC can give (printable ASCII);
/// characters outside it are dropped.
std::vector<std::string> textKeys(std::string_view utf8);

} // namespace tidepool::sdl
