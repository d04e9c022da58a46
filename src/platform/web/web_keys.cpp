/*
 * Turns a browser key press into the platform's description of a press, and turns a PC key string
 * back into the name the page's link uses. On the way in, the physical code picks the key's place,
 * through arithmetic for letters and digits and a table for the rest, while the key value supplies
 * the character and the layout's letter. The modifier bits are settled in the same step, so that
 * Ctrl+Pause and AltGr reach the key policy in one form. On the way out, the name is found by
 * searching the PC key table under one modifier after another. Nothing here keeps state between
 * calls.
 */
#include "platform/web/web_keys.h"

#include "platform/pc/pc_keys.h"

#include <array>
#include <utility>

namespace tidepool::web {

namespace {

/// The place of every key by its code that is neither a letter nor a digit.
constexpr std::array<std::pair<std::string_view, KeyPlace>, 71> places{{
    {"Enter", KeyPlace::enter},
    {"Escape", KeyPlace::escape},
    {"Backspace", KeyPlace::backspace},
    {"Tab", KeyPlace::tab},
    {"Space", KeyPlace::space},
    {"Minus", KeyPlace::minus},
    {"Equal", KeyPlace::equals},
    {"BracketLeft", KeyPlace::left_bracket},
    {"BracketRight", KeyPlace::right_bracket},
    {"Backslash", KeyPlace::backslash},
    {"Semicolon", KeyPlace::semicolon},
    {"Quote", KeyPlace::apostrophe},
    {"Backquote", KeyPlace::grave},
    {"Comma", KeyPlace::comma},
    {"Period", KeyPlace::period},
    {"Slash", KeyPlace::slash},
    {"IntlBackslash", KeyPlace::non_us_backslash},
    {"F1", KeyPlace::f1},
    {"F2", KeyPlace::f2},
    {"F3", KeyPlace::f3},
    {"F4", KeyPlace::f4},
    {"F5", KeyPlace::f5},
    {"F6", KeyPlace::f6},
    {"F7", KeyPlace::f7},
    {"F8", KeyPlace::f8},
    {"F9", KeyPlace::f9},
    {"F10", KeyPlace::f10},
    {"F11", KeyPlace::f11},
    {"F12", KeyPlace::f12},
    {"PrintScreen", KeyPlace::print_screen},
    {"Pause", KeyPlace::pause},
    {"Insert", KeyPlace::insert},
    {"Home", KeyPlace::home},
    {"PageUp", KeyPlace::page_up},
    {"Delete", KeyPlace::delete_key},
    {"End", KeyPlace::end},
    {"PageDown", KeyPlace::page_down},
    {"ArrowRight", KeyPlace::right},
    {"ArrowLeft", KeyPlace::left},
    {"ArrowDown", KeyPlace::down},
    {"ArrowUp", KeyPlace::up},
    {"NumpadDivide", KeyPlace::keypad_divide},
    {"NumpadMultiply", KeyPlace::keypad_multiply},
    {"NumpadSubtract", KeyPlace::keypad_minus},
    {"NumpadAdd", KeyPlace::keypad_plus},
    {"NumpadEnter", KeyPlace::keypad_enter},
    {"Numpad1", KeyPlace::keypad_1},
    {"Numpad2", KeyPlace::keypad_2},
    {"Numpad3", KeyPlace::keypad_3},
    {"Numpad4", KeyPlace::keypad_4},
    {"Numpad5", KeyPlace::keypad_5},
    {"Numpad6", KeyPlace::keypad_6},
    {"Numpad7", KeyPlace::keypad_7},
    {"Numpad8", KeyPlace::keypad_8},
    {"Numpad9", KeyPlace::keypad_9},
    {"Numpad0", KeyPlace::keypad_0},
    {"NumpadDecimal", KeyPlace::keypad_period},
    {"ShiftLeft", KeyPlace::modifier},
    {"ShiftRight", KeyPlace::modifier},
    {"ControlLeft", KeyPlace::modifier},
    {"ControlRight", KeyPlace::modifier},
    {"AltLeft", KeyPlace::modifier},
    {"AltRight", KeyPlace::modifier},
    {"MetaLeft", KeyPlace::modifier},
    {"MetaRight", KeyPlace::modifier},
    {"OSLeft", KeyPlace::modifier},
    {"OSRight", KeyPlace::modifier},
    {"CapsLock", KeyPlace::modifier},
    {"NumLock", KeyPlace::modifier},
    {"ScrollLock", KeyPlace::modifier},
    {"ContextMenu", KeyPlace::modifier},
}};

// Letters and digits are computed as offsets, so KeyPlace must keep a to z consecutive, and
// digit_1 to digit_9 followed directly by the place of 0. The length is tested before a character
// is indexed, which keeps short or empty codes in range.
KeyPlace placeOf(std::string_view code) {
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') {
        // "KeyC" gives 'C' - 'A' = 2, the place two after a.
        return static_cast<KeyPlace>(static_cast<int>(KeyPlace::a) + (code[3] - 'A'));
    }
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') {
        // The digits' places run 1 to 9, then 0.
        const int from_1 = code[5] == '0' ? 9 : code[5] - '1';
        // "Digit3" gives offset 2 and "Digit0" offset 9, the last of the ten.
        return static_cast<KeyPlace>(static_cast<int>(KeyPlace::digit_1) + from_1);
    }
    for (const auto& [name, place] : places) {
        if (name == code) {
            return place;
        }
    }
    // An empty code ends here too, as no entry has an empty name.
    return KeyPlace::unknown;
}

} // namespace

DeviceKey deviceKey(std::string_view code, std::string_view key, std::uint32_t modifiers) {
    DeviceKey press;
    // Ctrl+Pause gives the key value "Cancel", with a code of Pause or none.
    const bool cancel = key == "Cancel";
    // The key value outranks the code, so the press is placed at Pause even when the code is
    // empty.
    press.place = cancel ? KeyPlace::pause : placeOf(code);
    // Some systems report AltGr as Ctrl and Alt held together.
    const bool alt_graph = (modifiers & alt_graph_held) != 0;
    press.held.shift = (modifiers & shift_held) != 0;
    // Cancel implies Ctrl whatever the bits say. Otherwise AltGr hides both Ctrl and Alt:
    // modifiers of 14 (2 + 4 + 8) leave neither held, so the character typed with AltGr isn't
    // taken for a chord.
    press.held.ctrl = cancel || ((modifiers & ctrl_held) != 0 && !alt_graph);
    press.held.alt = (modifiers & alt_held) != 0 && !alt_graph;
    press.held.num_lock = (modifiers & num_lock_on) != 0;
    // Only a single ASCII letter sets the layout letter, folded to lower case so that Shift and
    // Caps Lock make no difference; named keys such as "ArrowUp" and accented letters leave it at
    // its default.
    if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') {
        press.layout_letter = key[0];
    } else if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') {
        press.layout_letter = static_cast<char>(key[0] - 'A' + 'a');
    }
    press.character = key;
    return press;
}

KeyAction keyDown(std::string_view code, std::string_view key, std::uint32_t modifiers) {
    return actionOf(KeyboardOf::page, deviceKey(code, key, modifiers));
}

std::string typedName(std::string_view pc_key) {
    // Names are joined with blanks in the list of keys typed ahead, so a blank can't stand for
    // itself.
    if (pc_key == " ") {
        return "space";
    }
    // Accepts 0x21 to 0x7E; control characters and bytes above 0x7F go on to the table, whether
    // char is signed or not.
    if (pc_key.size() == 1 && pc_key[0] > 0x20 && pc_key[0] < 0x7F) {
        return std::string(pc_key); // a printable character stands for itself
    }
    constexpr std::array<std::pair<Modifier, std::string_view>, 4> held{
        {{Modifier::none, ""},
         {Modifier::shift, "shift+"},
         {Modifier::ctrl, "ctrl+"},
         {Modifier::alt, "alt+"}}};
    // The unmodified pass comes first, so a string that several combinations give gets the plain
    // key's name, then the one with shift, ctrl and alt in turn.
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
