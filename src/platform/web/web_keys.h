#pragma once

// How the browser's key presses become the key strings of a PC keyboard. A key press comes
// with its physical key (KeyboardEvent.code: "KeyA", "Numpad7", "ArrowUp") and what the
// layout makes of it (KeyboardEvent.key: "a", "+", "ArrowUp"). Keys that give characters
// give the layout's character, so that the learner's layout is honoured; all other keys,
// and every key held with Ctrl or Alt, come from the PC key table by their place.
//
// The browser keeps a few chords for itself (Ctrl+W, Ctrl+T, Ctrl+N), and many keyboards
// have no Break key: Ctrl+Shift+B stands for Ctrl+Break beside Ctrl+Pause. On a PC the
// Shift changes nothing there (Ctrl+B and Ctrl+Shift+B give the same key), so no key of
// the PC is lost by it. As in the window, Ctrl+Shift+F5 and Ctrl+Alt+F5 start and stop a
// recording of what is shown, and Ctrl+F11 and Ctrl+F12 set the pace; none of them reaches
// the program (where Ctrl+F11 and Ctrl+F12 would only mean "draw dots").

#include <cstdint>
#include <string>
#include <string_view>

namespace tidepool::web {

/// The modifiers held with a key press, as the page passes them.
enum KeyModifier : std::uint32_t {
    shift_held = 1,
    ctrl_held = 2,
    alt_held = 4,
    alt_graph_held = 8, ///< the layout's AltGr: its characters come as they are
    num_lock_on = 16,
    meta_held = 32,
};

/// What one key press means.
struct KeyAction {
    enum class Kind {
        nothing,    ///< gives nothing (a modifier alone, an unknown key, a character no PC has)
        key,        ///< `key` goes into the keyboard buffer
        pause,      ///< Pause: the program stands still until the next key
        ctrl_break, ///< Ctrl+Break, Ctrl+Pause or Ctrl+Shift+B
        slower,     ///< Ctrl+F11: the next slower pace
        faster,     ///< Ctrl+F12: the next faster pace
        record      ///< Ctrl+Shift+F5 or Ctrl+Alt+F5: a recording starts or stops
    };
    Kind kind = Kind::nothing;
    std::string key;
    bool operator==(const KeyAction&) const = default;
};

/// The meaning of a key press from its code, its key value and the modifiers held.
KeyAction keyDown(std::string_view code, std::string_view key, std::uint32_t modifiers);

/// A PC key string by the name --type gives it ("up", "+", "space", "ctrl+a", "alt+f1"), so
/// that the page's link can type again the keys the program got; empty for a string no key
/// gives.
std::string typedName(std::string_view pc_key);

} // namespace tidepool::web
