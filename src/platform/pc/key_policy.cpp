#include "platform/pc/key_policy.h"

#include "platform/pc/pc_keys.h"

#include <array>
#include <utility>

namespace tidepool {

namespace {

using Kind = KeyMeaning::Kind;

bool between(KeyPlace place, KeyPlace first, KeyPlace last) {
    return place >= first && place <= last;
}

/// The PC key table's name of a key that is the same on every layout.
std::string_view fixedName(KeyPlace place) {
    static constexpr std::array<std::string_view, 12> function_keys{
        "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12"};
    if (between(place, KeyPlace::f1, KeyPlace::f12)) {
        return function_keys[static_cast<std::size_t>(place) -
                             static_cast<std::size_t>(KeyPlace::f1)];
    }
    switch (place) {
    case KeyPlace::enter:
    case KeyPlace::keypad_enter:
        return "enter";
    case KeyPlace::escape:
        return "esc";
    case KeyPlace::backspace:
        return "backspace";
    case KeyPlace::tab:
        return "tab";
    case KeyPlace::up:
        return "up";
    case KeyPlace::down:
        return "down";
    case KeyPlace::left:
        return "left";
    case KeyPlace::right:
        return "right";
    case KeyPlace::home:
        return "home";
    case KeyPlace::end:
        return "end";
    case KeyPlace::page_up:
        return "pgup";
    case KeyPlace::page_down:
        return "pgdn";
    case KeyPlace::insert:
        return "ins";
    case KeyPlace::delete_key:
        return "del";
    default:
        return {};
    }
}

/// The editing key a keypad key stands for while NumLock is off.
std::string_view keypadEditingName(KeyPlace place) {
    switch (place) {
    case KeyPlace::keypad_8:
        return "up";
    case KeyPlace::keypad_2:
        return "down";
    case KeyPlace::keypad_4:
        return "left";
    case KeyPlace::keypad_6:
        return "right";
    case KeyPlace::keypad_7:
        return "home";
    case KeyPlace::keypad_1:
        return "end";
    case KeyPlace::keypad_9:
        return "pgup";
    case KeyPlace::keypad_3:
        return "pgdn";
    case KeyPlace::keypad_0:
        return "ins";
    case KeyPlace::keypad_period:
        return "del";
    default:
        return {};
    }
}

bool isKeypadDigit(KeyPlace place) {
    return between(place, KeyPlace::keypad_1, KeyPlace::keypad_period);
}

/// Keys whose character depends on the layout.
bool givesText(KeyPlace place) {
    return between(place, KeyPlace::a, KeyPlace::digit_0) ||
           between(place, KeyPlace::space, KeyPlace::non_us_backslash) ||
           between(place, KeyPlace::keypad_divide, KeyPlace::keypad_plus);
}

/// The letter or digit of the key at that place, as a PC's scan code names it; "space" for
/// the space bar.
std::string placeName(KeyPlace place) {
    if (between(place, KeyPlace::a, KeyPlace::z)) {
        return std::string(
            1, static_cast<char>('a' + (static_cast<int>(place) - static_cast<int>(KeyPlace::a))));
    }
    if (between(place, KeyPlace::digit_1, KeyPlace::digit_0)) {
        static constexpr std::string_view digits = "1234567890";
        return std::string(
            1,
            digits[static_cast<std::size_t>(place) - static_cast<std::size_t>(KeyPlace::digit_1)]);
    }
    if (place == KeyPlace::space) {
        return "space";
    }
    return {};
}

KeyMeaning fromTable(std::string_view name, Modifier modifier) {
    if (name.empty()) {
        return {};
    }
    if (auto key = pcKeyString(name, modifier)) {
        return {Kind::key, std::move(*key)};
    }
    return {};
}

} // namespace

KeyMeaning pcKeyOf(KeyPlace place, char layout_letter, HeldModifiers held) {
    // A right Alt held with a character key is the layout's AltGr: its character comes as the
    // layout gives it. Everywhere else either Alt is Alt.
    const bool character_key = givesText(place) || (isKeypadDigit(place) && held.num_lock);
    const bool alt = held.alt || (held.right_alt && !character_key);
    const Modifier modifier = alt          ? Modifier::alt
                              : held.ctrl  ? Modifier::ctrl
                              : held.shift ? Modifier::shift
                                           : Modifier::none;

    if (isKeypadDigit(place)) {
        if (held.num_lock && !alt && !held.ctrl) {
            return {Kind::character, {}};
        }
        return fromTable(keypadEditingName(place), modifier);
    }
    if (givesText(place)) {
        if (modifier == Modifier::alt) {
            return fromTable(placeName(place), modifier);
        }
        if (modifier == Modifier::ctrl) {
            // Ctrl+letter is the control character of the letter the layout puts there.
            if (layout_letter >= 'a' && layout_letter <= 'z') {
                return fromTable(std::string(1, layout_letter), modifier);
            }
            return fromTable(placeName(place), modifier);
        }
        return {Kind::character, {}};
    }
    return fromTable(fixedName(place), modifier);
}

std::optional<std::string> pcCharacter(std::string_view utf8) {
    if (utf8.size() == 1 && utf8[0] >= 0x20 && utf8[0] < 0x7F) {
        return std::string(utf8);
    }
    return std::nullopt;
}

} // namespace tidepool
