#pragma once

// How the browser's key presses reach the platform's key policy (platform/key_action.h). A
// key press comes with its physical key (KeyboardEvent.code: "KeyA", "Numpad7", "ArrowUp")
// and what the layout makes of it (KeyboardEvent.key: "a", "+", "ArrowUp"): the code is the
// key's place, the key value its character, so that the learner's layout is honoured.
//
// The browser keeps a few chords for itself (Ctrl+W, Ctrl+T, Ctrl+N), and many keyboards
// have no Break key: Ctrl+Shift+B stands for Ctrl+Break beside Ctrl+Pause (the platform's
// chords, platform/chords.h, say which the page keeps).

#include "platform/key_action.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tidepool::web {

/// The modifiers held with a key press, as the page passes them (the page takes these
/// figures from the build).
enum KeyModifier : std::uint32_t {
    shift_held = 1,
    ctrl_held = 2,
    alt_held = 4,
    alt_graph_held = 8, ///< the layout's AltGr: its characters come as they are
    num_lock_on = 16,
    meta_held = 32,
};

/// A press as the platform reads it, from its code, its key value and the modifiers held.
/// `key` must outlive the result, which points into it.
DeviceKey deviceKey(std::string_view code, std::string_view key, std::uint32_t modifiers);

/// The meaning of a press on the page.
KeyAction keyDown(std::string_view code, std::string_view key, std::uint32_t modifiers);

/// A PC key string by the name --type gives it ("up", "+", "space", "ctrl+a", "alt+f1"), so
/// that the page's link can type again the keys the program got; empty for a string no key
/// gives.
std::string typedName(std::string_view pc_key);

} // namespace tidepool::web
