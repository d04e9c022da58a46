/*
 * Sorts a press in two steps: chords are tried first, and only a press that is no chord is looked
 * up as a PC key, so a chord wins over a key in the same place.
 */
#include "platform/key_action.h"

#include "platform/chords.h"

#include <utility>

namespace tidepool {

KeyAction actionOf(KeyboardOf keyboard, const DeviceKey& key) {
    using Kind = KeyAction::Kind;
    if (const Kind chord = chordOf(keyboard, key.place, key.held); chord != Kind::nothing) {
        return {chord, {}};
    }
    KeyMeaning meaning = pcKeyOf(key.place, key.layout_letter, key.held);
    switch (meaning.kind) {
    case KeyMeaning::Kind::nothing:
        break;
    case KeyMeaning::Kind::character:
        if (key.character.empty()) {
            return {Kind::text, {}};
        }
        // A character that pcCharacter cannot convert leaves the switch and ends as the default
        // action, nothing.
        if (auto character = pcCharacter(key.character)) {
            return {Kind::key, std::move(*character)};
        }
        break;
    case KeyMeaning::Kind::key:
        return {Kind::key, std::move(meaning.key)};
    }
    return {};
}

} // namespace tidepool
