// The browser's key presses as PC key strings: the layout's characters, Ctrl and Alt by
// the key's place or letter, the keypad with and without NumLock, the extended keys, and
// the chords the page keeps for itself; and the names that type the program's keys again.

#include "platform/web/web_keys.h"

#include "app/key_names.h"
#include "platform/pc/pc_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace tidepool::web {
namespace {

using namespace std::string_literals;
using Kind = KeyAction::Kind;

struct Case {
    const char* code;
    const char* key;
    std::uint32_t modifiers;
    KeyAction want;
};

KeyAction pc(std::string key) {
    return {Kind::key, std::move(key)};
}

TEST(WebKeys, PressesGiveThePcKeyStrings) {
    const Case cases[] = {
        // The layout's characters, as typed.
        {"KeyA", "a", 0, pc("a")},
        {"KeyA", "A", shift_held, pc("A")},
        {"KeyQ", "a", 0, pc("a")}, // AZERTY: the key at Q gives a
        {"Digit3", "3", 0, pc("3")},
        {"Equal", "+", shift_held, pc("+")},
        {"NumpadAdd", "+", 0, pc("+")},
        {"Minus", "-", 0, pc("-")},
        {"Space", " ", 0, pc(" ")},
        {"Digit2", "@", alt_graph_held | ctrl_held | alt_held, pc("@")}, // AltGr
        {"KeyE", "\xE2\x82\xAC", alt_graph_held, {}},                    // no PC has it
        {"Quote", "Dead", 0, {}},
        // Ctrl by the letter the layout puts there, Alt by the key's place.
        {"KeyQ", "a", ctrl_held, pc("\x01")},
        {"KeyQ", "a", alt_held, pc("\0\x10"s)},
        {"KeyN", "n", alt_held | ctrl_held, pc("\0\x31"s)}, // Alt over Ctrl
        {"Digit6", "6", ctrl_held, pc("\x1E")},
        {"Digit1", "1", ctrl_held, {}}, // gives nothing on a PC
        // Keys that are the same on every layout.
        {"Enter", "Enter", 0, pc("\r")},
        {"NumpadEnter", "Enter", 0, pc("\r")},
        {"Escape", "Escape", 0, pc("\x1B")},
        {"ArrowUp", "ArrowUp", 0, pc("\0H"s)},
        {"ArrowLeft", "ArrowLeft", ctrl_held, pc("\0\x73"s)},
        {"F12", "F12", shift_held, pc("\0\x88"s)},
        {"Delete", "Delete", alt_held, pc("\0\xA3"s)},
        // The keypad: digits with NumLock, the editing keys without.
        {"Numpad7", "7", num_lock_on, pc("7")},
        {"Numpad7", "Home", 0, pc("\0G"s)},
        {"Numpad0", "Insert", 0, pc("\0R"s)},
        {"Numpad8", "8", num_lock_on | ctrl_held, pc("\0\x8D"s)},
        // Modifiers alone give nothing; the page keeps Pause and Ctrl+Break.
        {"ShiftLeft", "Shift", shift_held, {}},
        {"Pause", "Pause", 0, {Kind::pause, {}}},
        {"Pause", "Cancel", ctrl_held, {Kind::ctrl_break, {}}},
        {"KeyB", "B", ctrl_held | shift_held, {Kind::ctrl_break, {}}},
        {"KeyB", "b", ctrl_held, pc("\x02")},
        // The pace, as in the window; with Alt (and alone) the keys are the program's.
        {"F11", "F11", ctrl_held, {Kind::slower, {}}},
        {"F12", "F12", ctrl_held | shift_held, {Kind::faster, {}}},
        {"F11", "F11", ctrl_held | alt_held, pc("\0\x8B"s)},
        {"F11", "F11", 0, pc("\0\x85"s)},
        // The window's recording chords; Ctrl+F5 alone stays the program's.
        {"F5", "F5", ctrl_held | shift_held, {Kind::record, {}}},
        {"F5", "F5", ctrl_held | alt_held, {Kind::record, {}}},
        {"F5", "F5", ctrl_held, pc("\0\x62"s)},
        {"F5", "F5", shift_held, pc("\0\x58"s)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keyDown(c.code, c.key, c.modifiers), c.want)
            << c.code << " '" << c.key << "' modifiers " << c.modifiers;
    }
}

TEST(WebKeys, EveryKeyTheProgramGetsHasANameThatTypesItAgain) {
    const std::pair<std::string, std::string> named[] = {
        {"\0H"s, "up"},  {"\0P"s, "down"}, {"\0K"s, "left"},   {"\0M"s, "right"},
        {"+", "+"},      {"-", "-"},       {"3", "3"},         {" ", "space"},
        {"\r", "enter"}, {"\x1B", "esc"},  {"\x01", "ctrl+a"}, {"\0\x10"s, "alt+q"},
        {"A", "A"},
    };
    for (const auto& [key, name] : named) {
        EXPECT_EQ(typedName(key), name);
    }
    // Whatever a PC key gives, its name reads back as that very string.
    for (const PcKey& key : pcKeys()) {
        for (const Modifier modifier :
             {Modifier::none, Modifier::shift, Modifier::ctrl, Modifier::alt}) {
            const std::string given(key.with(modifier));
            if (given.empty()) {
                continue;
            }
            const std::string name = typedName(given);
            const auto read = parseKeyNames(name);
            ASSERT_TRUE(std::holds_alternative<std::vector<KeyPress>>(read))
                << key.name << " as " << name;
            EXPECT_EQ(std::get<std::vector<KeyPress>>(read), std::vector{KeyPress{given}})
                << key.name << " with modifier " << static_cast<int>(modifier) << " as " << name;
        }
    }
    EXPECT_EQ(typedName("\0\xFF"s), "");
}

} // namespace
} // namespace tidepool::web
