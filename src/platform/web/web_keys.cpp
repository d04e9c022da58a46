/*
 * Translates a browser key press into a PC key string or a command for the run, and a PC key
 * string back into a name that can be typed again. A press passes through tests whose order
 * matters: first the chords that never become keys, then the keypad, then keys whose character
 * depends on the layout, and last the table of fixed names. Names found on the way go to the PC
 * key table with a single modifier. Nothing is remembered between presses, so the modifiers must
 * come with each one.
 */
#include "platform/web/web_keys.h"

#include "platform/pc/pc_keys.h"

#include <array>
#include <utility>

namespace tidepool::web {

namespace {

using Kind = KeyAction::Kind;
using Names = std::array<std::pair<std::string_view, std::string_view>, 27>;

/// The PC key table's name of a key that is the same on every layout.
constexpr Names fixed_names{{{"Enter", "enter"},
                             {"NumpadEnter", "enter"},
                             {"Escape", "esc"},
                             {"Backspace", "backspace"},
                             {"Tab", "tab"},
                             {"ArrowUp", "up"},
                             {"ArrowDown", "down"},
                             {"ArrowLeft", "left"},
                             {"ArrowRight", "right"},
                             {"Home", "home"},
                             {"End", "end"},
                             {"PageUp", "pgup"},
                             {"PageDown", "pgdn"},
                             {"Insert", "ins"},
                             {"Delete", "del"},
                             {"F1", "f1"},
                             {"F2", "f2"},
                             {"F3", "f3"},
                             {"F4", "f4"},
                             {"F5", "f5"},
                             {"F6", "f6"},
                             {"F7", "f7"},
                             {"F8", "f8"},
                             {"F9", "f9"},
                             {"F10", "f10"},
                             {"F11", "f11"},
                             {"F12", "f12"}}};

/// The editing key a keypad key stands for while NumLock is off.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> keypad_editing{
    {{"Numpad8", "up"},
     {"Numpad2", "down"},
     {"Numpad4", "left"},
     {"Numpad6", "right"},
     {"Numpad7", "home"},
     {"Numpad1", "end"},
     {"Numpad9", "pgup"},
     {"Numpad3", "pgdn"},
     {"Numpad0", "ins"},
     {"NumpadDecimal", "del"}}};

// Gives an empty view when the code is not in the table; callers take that as "no such key".
template <typename Table> std::string_view lookUp(const Table& table, std::string_view code) {
    for (const auto& [from, name] : table) {
        if (from == code) {
            return name;
        }
    }
    return {};
}

/// The letter or digit of the key at that place, as a PC's scan code names it ("KeyN" is
/// the key right of B, whatever the layout prints on it); "space" for the space bar.
std::string placeName(std::string_view code) {
    if (code.size() == 4 && code.substr(0, 3) == "Key") {
        const char letter = code[3];
        return std::string(1, static_cast<char>(letter - 'A' + 'a'));
    }
    if (code.size() == 6 && code.substr(0, 5) == "Digit") {
        return std::string(1, code[5]);
    }
    if (code == "Space") {
        return "space";
    }
    return {};
}

/// Keys whose character depends on the layout.
bool givesText(std::string_view code) {
    static constexpr std::array<std::string_view, 17> others{
        "Space",          "Minus",     "Equal",         "BracketLeft",  "BracketRight",
        "Backslash",      "Semicolon", "Quote",         "Backquote",    "Comma",
        "Period",         "Slash",     "IntlBackslash", "NumpadDivide", "NumpadMultiply",
        "NumpadSubtract", "NumpadAdd"};
    if (!placeName(code).empty()) {
        return true;
    }
    for (const std::string_view other : others) {
        if (code == other) {
            return true;
        }
    }
    return false;
}

// True for the decimal key as well as the ten digits, since both change meaning with NumLock.
bool isKeypadDigit(std::string_view code) {
    return !lookUp(keypad_editing, code).empty();
}

// An empty name, or a key that has no string with this modifier, ends as an action of kind
// nothing, so callers can pass on a failed lookup unchecked.
KeyAction fromTable(std::string_view name, Modifier modifier) {
    if (name.empty()) {
        return {};
    }
    if (auto key = pcKeyString(name, modifier)) {
        return {Kind::key, std::move(*key)};
    }
    return {};
}

/// The character a key value stands for when a PC can give it (printable ASCII).
KeyAction character(std::string_view key) {
    // The size counts bytes: "é" takes two in UTF-8, and a named value such as "Dead" takes four,
    // so both give nothing.
    if (key.size() == 1 && key[0] >= 0x20 && key[0] < 0x7F) {
        return {Kind::key, std::string(key)};
    }
    return {};
}

} // namespace

KeyAction keyDown(std::string_view code, std::string_view key, std::uint32_t modifiers) {
    const bool shift = (modifiers & shift_held) != 0;
    const bool alt_graph = (modifiers & alt_graph_held) != 0;
    // Some systems report AltGr as Ctrl and Alt held together.
    const bool ctrl = (modifiers & ctrl_held) != 0 && !alt_graph;
    // With AltGr, modifiers of 2 + 4 + 8 = 14 leave both ctrl and alt false, so a text key that
    // reads "@" gives "@" and not a control or Alt key.
    const bool alt = (modifiers & alt_held) != 0 && !alt_graph;
    const bool num_lock = (modifiers & num_lock_on) != 0;

    // A key value of "Cancel" is a break by itself, even when the Ctrl flag is not set.
    if (code == "Pause" || key == "Cancel") {
        return {ctrl || key == "Cancel" ? Kind::ctrl_break : Kind::pause, {}};
    }
    // Must come before the text keys, where Ctrl would turn this press into the plain Ctrl+B
    // string.
    if (code == "KeyB" && ctrl && shift && !alt) {
        return {Kind::ctrl_break, {}};
    }
    if ((code == "F11" || code == "F12") && ctrl && !alt) {
        return {code == "F11" ? Kind::slower : Kind::faster, {}};
    }
    // Ctrl+F5 with neither Shift nor Alt falls through to the fixed names and reaches the program
    // as a key.
    if (code == "F5" && ctrl && (shift || alt)) {
        return {Kind::record, {}};
    }
    // Just one modifier counts, Alt before Ctrl before Shift: Ctrl+Shift+ArrowLeft is looked up as
    // Ctrl with "left".
    const Modifier modifier = alt     ? Modifier::alt
                              : ctrl  ? Modifier::ctrl
                              : shift ? Modifier::shift
                                      : Modifier::none;

    // Numpad7 gives "7" with NumLock on, but "home" with it off or with Ctrl or Alt held.
    if (isKeypadDigit(code)) {
        if (num_lock && !alt && !ctrl) {
            return character(key);
        }
        return fromTable(lookUp(keypad_editing, code), modifier);
    }
    if (givesText(code)) {
        // Alt goes by the key's place, because a layout may make some other character of the
        // chord.
        if (modifier == Modifier::alt) {
            return fromTable(placeName(code), modifier);
        }
        if (modifier == Modifier::ctrl) {
            // Ctrl+letter is the control character of the letter the layout puts there.
            if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') {
                return fromTable(key, modifier);
            }
            // Shift or Caps Lock makes the value a capital; "C" becomes "c" here, so it gives the
            // same control character.
            if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') {
                return fromTable(std::string(1, static_cast<char>(key[0] - 'A' + 'a')), modifier);
            }
            // A value that is no Latin letter, as on a Cyrillic layout, falls back to the key's
            // place: KeyC still gives Ctrl+C.
            return fromTable(placeName(code), modifier);
        }
        // Shift is already in the character ("!" for Shift+1 on a US layout), so the modifier is
        // not passed on.
        return character(key);
    }
    return fromTable(lookUp(fixed_names, code), modifier);
}

std::string typedName(std::string_view pc_key) {
    if (pc_key == " ") {
        return "space";
    }
    if (pc_key.size() == 1 && pc_key[0] > 0x20 && pc_key[0] < 0x7F) {
        return std::string(pc_key); // a printable character stands for itself
    }
    // When several chords give the same string, the earliest in this order names it, so a plain
    // key wins over one with a modifier.
    constexpr std::array<std::pair<Modifier, std::string_view>, 4> held{
        {{Modifier::none, ""},
         {Modifier::shift, "shift+"},
         {Modifier::ctrl, "ctrl+"},
         {Modifier::alt, "alt+"}}};
    for (const auto& [modifier, prefix] : held) {
        for (const PcKey& key : pcKeys()) {
            if (key.with(modifier) == pc_key) {
                return std::string(prefix) + std::string(key.name);
            }
        }
    }
    return {};
}

} // namespace tidepool::web
