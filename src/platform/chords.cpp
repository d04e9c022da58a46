/*
 * Finds the platform chord a key press makes by scanning chord_table in order, skipping rows the
 * given keyboard lacks.
 */
#include "platform/chords.h"

namespace tidepool {

namespace {

bool matches(Held wanted, bool held) {
    return wanted == Held::either || (wanted == Held::yes) == held;
}

} // namespace

Chord chordOf(KeyboardOf keyboard, KeyPlace place, HeldModifiers held) {
    for (const ChordKeys& row : chord_table) {
        // Ctrl+F5 on the page skips its window-only row and, matching no other, gives
        // Chord::nothing.
        const bool kept = keyboard == KeyboardOf::window ? row.in_window : row.on_page;
        if (kept && row.place == place && matches(row.ctrl, held.ctrl) &&
            matches(row.shift, held.shift) && matches(row.alt, held.anyAlt())) {
            return row.chord;
        }
    }
    return Chord::nothing;
}

bool chordRepeats(Chord chord) {
    return chord == Chord::slower || chord == Chord::faster;
}

} // namespace tidepool
