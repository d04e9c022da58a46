#pragma once

// How a press on a modern keyboard becomes the key string of a PC keyboard, the same for
// every back-end: at most one modifier counts (Alt over Ctrl over Shift); Ctrl+letter is the
// control character of the letter the layout puts on the key, Alt+key names the key by its
// place (Alt+N is the key right of B, whatever the layout prints on it); the keypad gives its
// digits with NumLock and its editing keys without; keys whose character depends on the
// layout give the layout's character, every other key its PC name.

#include "platform/pc/key_place.h"

#include <optional>
#include <string>
#include <string_view>

namespace tidepool {

/// The modifiers held with a press (NumLock among them).
struct HeldModifiers {
    bool shift = false;
    bool ctrl = false;
    /// An Alt that is always Alt.
    bool alt = false;
    /// A right Alt: Alt on a key that gives no character, the layout's AltGr on one that does
    /// (its character comes as the layout gives it).
    bool right_alt = false;
    bool num_lock = false;
    /// Either Alt, as the platform's chords read it.
    bool anyAlt() const { return alt || right_alt; }
};

/// What one press gives the PC's keyboard.
struct KeyMeaning {
    enum class Kind {
        nothing,   ///< no key (a modifier alone, an unknown key, a combination a PC lacks)
        character, ///< the character the layout gives (pcCharacter of it)
        key        ///< `key` goes into the keyboard buffer
    };
    Kind kind = Kind::nothing;
    std::string key;
    bool operator==(const KeyMeaning&) const = default;
};

/// The meaning of a press of the key at `place`, with `layout_letter` the letter the layout
/// puts on that key ('a' to 'z', 0 for none).
KeyMeaning pcKeyOf(KeyPlace place, char layout_letter, HeldModifiers held);

/// The key string of a character a PC can type (printable ASCII); nullopt for any other.
std::optional<std::string> pcCharacter(std::string_view utf8);

} // namespace tidepool
