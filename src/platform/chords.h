#pragma once

// The chords the platform keeps for itself, in one table with the back-ends that have each:
// none of them reaches the program. Where a back-end lacks a chord, its keys are the
// program's as any others.

#include "platform/key_action.h"

namespace tidepool {

using Chord = KeyAction::Kind;

/// A modifier a chord needs held, needs let go, or takes either way.
enum class Held { yes, no, either };

struct ChordKeys {
    const char* keys; ///< as a person reads them
    KeyPlace place;
    Held ctrl;
    Held shift;
    Held alt; ///< either Alt
    Chord chord;
    bool in_window;
    bool on_page;
};

/// Every chord, with the back-ends that keep it; the first row that matches a press counts.
/// The page's own script keeps Alt+Enter (its fullscreen) and leaves PrintScreen to the
/// system. Ctrl+Shift+F5 records because Linux desktops keep Ctrl+Alt+F5 for a text console;
/// Ctrl+Shift+F9 scales because some desktops take Ctrl+F9; the page has no Break key on many
/// keyboards, so Ctrl+Shift+B stands for it there (on a PC it gives what Ctrl+B gives).
// clang-format off
inline constexpr ChordKeys chord_table[] = {
    // keys            place                   Ctrl          Shift         Alt           chord                window page
    {"Pause",          KeyPlace::pause,        Held::no,     Held::either, Held::either, Chord::pause,        true,  true},
    {"Ctrl+Pause",     KeyPlace::pause,        Held::yes,    Held::either, Held::either, Chord::ctrl_break,   true,  true},
    {"Ctrl+Shift+B",   KeyPlace::b,            Held::yes,    Held::yes,    Held::no,     Chord::ctrl_break,   false, true},
    {"PrintScreen",    KeyPlace::print_screen, Held::either, Held::either, Held::either, Chord::print_screen, true,  false},
    {"Ctrl+F5",        KeyPlace::f5,           Held::yes,    Held::no,     Held::no,     Chord::print_screen, true,  false},
    {"Ctrl+Shift+F5",  KeyPlace::f5,           Held::yes,    Held::yes,    Held::either, Chord::record,       true,  true},
    {"Ctrl+Alt+F5",    KeyPlace::f5,           Held::yes,    Held::either, Held::yes,    Chord::record,       true,  true},
    {"Ctrl+F11",       KeyPlace::f11,          Held::yes,    Held::either, Held::no,     Chord::slower,       true,  true},
    {"Ctrl+F12",       KeyPlace::f12,          Held::yes,    Held::either, Held::no,     Chord::faster,       true,  true},
    {"Ctrl+Shift+F9",  KeyPlace::f9,           Held::yes,    Held::yes,    Held::no,     Chord::scale,        true,  true},
    {"Alt+Enter",      KeyPlace::enter,        Held::either, Held::either, Held::yes,    Chord::fullscreen,   true,  false},
    {"Alt+Enter",      KeyPlace::keypad_enter, Held::either, Held::either, Held::yes,    Chord::fullscreen,   true,  false},
};
// clang-format on

/// The chord a press makes on that back-end's keyboard; Chord::nothing for none.
Chord chordOf(KeyboardOf keyboard, KeyPlace place, HeldModifiers held);

/// Whether holding the chord's keys repeats it (the pace steps on); every other chord acts
/// once for each press.
bool chordRepeats(Chord chord);

} // namespace tidepool
