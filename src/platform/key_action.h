#pragma once

// What one press on a person's keyboard means on a back-end: one of the platform's chords
// (chords.h), which never reaches the program, or a key of the PC's (key_policy.h).

#include "platform/pc/key_policy.h"

#include <string>
#include <string_view>

namespace tidepool {

/// The back-ends that read a person's keyboard.
enum class KeyboardOf { window, page };

/// One press of a key on a person's keyboard, as a back-end read it from its device.
struct DeviceKey {
    KeyPlace place = KeyPlace::unknown;
    /// The letter the layout puts on the key ('a' to 'z'), 0 for none: Ctrl+letter's.
    char layout_letter = 0;
    HeldModifiers held;
    /// The key is held down and the device repeats it.
    bool repeat = false;
    /// The character the layout gives, where the device tells it with the press (the
    /// browser); empty where it comes after the press as text input (the desktop).
    std::string_view character;
};

struct KeyAction {
    enum class Kind {
        nothing, ///< gives nothing (a modifier alone, an unknown key, a character no PC has)
        text,    ///< the character comes with the text input that follows
        key,     ///< `key` goes into the keyboard buffer
        // The platform's chords:
        fullscreen,   ///< the window fills the screen, or leaves it
        pause,        ///< the program stands still until the next key, which is dropped
        ctrl_break,   ///< Ctrl+Break
        print_screen, ///< the recorders save the screen
        record,       ///< a recording of what is shown starts or stops
        slower,       ///< the next slower pace (pace_ladder.h)
        faster,       ///< the next faster pace
        scale         ///< the picture's scaling, sharp or crisp
    };
    Kind kind = Kind::nothing;
    std::string key;
    bool operator==(const KeyAction&) const = default;
    bool isChord() const { return kind >= Kind::fullscreen; }
};

/// The meaning of a press on that back-end's keyboard.
KeyAction actionOf(KeyboardOf keyboard, const DeviceKey& key);

} // namespace tidepool
