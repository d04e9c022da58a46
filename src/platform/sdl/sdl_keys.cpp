#include "platform/sdl/sdl_keys.h"

#include "platform/pc/pc_keys.h"

namespace tidepool::sdl {

namespace {

using Kind = KeyAction::Kind;

/// The PC key table's name for a key that is the same on every layout.
std::string_view fixedKeyName(SDL_Scancode scancode) {
    switch (scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return "enter";
    case SDL_SCANCODE_ESCAPE:
        return "esc";
    case SDL_SCANCODE_BACKSPACE:
        return "backspace";
    case SDL_SCANCODE_TAB:
        return "tab";
    case SDL_SCANCODE_SPACE:
        return "space";
    case SDL_SCANCODE_UP:
        return "up";
    case SDL_SCANCODE_DOWN:
        return "down";
    case SDL_SCANCODE_LEFT:
        return "left";
    case SDL_SCANCODE_RIGHT:
        return "right";
    case SDL_SCANCODE_HOME:
        return "home";
    case SDL_SCANCODE_END:
        return "end";
    case SDL_SCANCODE_PAGEUP:
        return "pgup";
    case SDL_SCANCODE_PAGEDOWN:
        return "pgdn";
    case SDL_SCANCODE_INSERT:
        return "ins";
    case SDL_SCANCODE_DELETE:
        return "del";
    case SDL_SCANCODE_F1:
        return "f1";
    case SDL_SCANCODE_F2:
        return "f2";
    case SDL_SCANCODE_F3:
        return "f3";
    case SDL_SCANCODE_F4:
        return "f4";
    case SDL_SCANCODE_F5:
        return "f5";
    case SDL_SCANCODE_F6:
        return "f6";
    case SDL_SCANCODE_F7:
        return "f7";
    case SDL_SCANCODE_F8:
        return "f8";
    case SDL_SCANCODE_F9:
        return "f9";
    case SDL_SCANCODE_F10:
        return "f10";
    case SDL_SCANCODE_F11:
        return "f11";
    case SDL_SCANCODE_F12:
        return "f12";
    default:
        return {};
    }
}

/// The editing key a keypad key stands for while NumLock is off.
std::string_view keypadEditingName(SDL_Scancode scancode) {
    switch (scancode) {
    case SDL_SCANCODE_KP_8:
        return "up";
    case SDL_SCANCODE_KP_2:
        return "down";
    case SDL_SCANCODE_KP_4:
        return "left";
    case SDL_SCANCODE_KP_6:
        return "right";
    case SDL_SCANCODE_KP_7:
        return "home";
    case SDL_SCANCODE_KP_1:
        return "end";
    case SDL_SCANCODE_KP_9:
        return "pgup";
    case SDL_SCANCODE_KP_3:
        return "pgdn";
    case SDL_SCANCODE_KP_0:
        return "ins";
    case SDL_SCANCODE_KP_PERIOD:
        return "del";
    default:
        return {};
    }
}

bool isKeypadDigit(SDL_Scancode scancode) {
    return (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_0) ||
           scancode == SDL_SCANCODE_KP_PERIOD;
}

/// Keys whose character depends on the layout: taken from the text input.
bool givesText(SDL_Scancode scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_0) {
        return true;
    }
    switch (scancode) {
    case SDL_SCANCODE_SPACE:
    case SDL_SCANCODE_MINUS:
    case SDL_SCANCODE_EQUALS:
    case SDL_SCANCODE_LEFTBRACKET:
    case SDL_SCANCODE_RIGHTBRACKET:
    case SDL_SCANCODE_BACKSLASH:
    case SDL_SCANCODE_NONUSHASH:
    case SDL_SCANCODE_SEMICOLON:
    case SDL_SCANCODE_APOSTROPHE:
    case SDL_SCANCODE_GRAVE:
    case SDL_SCANCODE_COMMA:
    case SDL_SCANCODE_PERIOD:
    case SDL_SCANCODE_SLASH:
    case SDL_SCANCODE_NONUSBACKSLASH:
    case SDL_SCANCODE_KP_DIVIDE:
    case SDL_SCANCODE_KP_MULTIPLY:
    case SDL_SCANCODE_KP_MINUS:
    case SDL_SCANCODE_KP_PLUS:
        return true;
    default:
        return false;
    }
}

/// The name of a letter or digit key by its place on the keyboard, as a PC's scan code
/// names it (Alt+N is the key right of B, whatever the layout prints on it).
std::string_view placeName(SDL_Scancode scancode) {
    static constexpr std::string_view letters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i",
                                                   "j", "k", "l", "m", "n", "o", "p", "q", "r",
                                                   "s", "t", "u", "v", "w", "x", "y", "z"};
    static constexpr std::string_view digits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        return letters[scancode - SDL_SCANCODE_A];
    }
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) {
        return digits[scancode - SDL_SCANCODE_1];
    }
    return {};
}

KeyAction fromTable(std::string_view name, Modifier modifier) {
    if (name.empty()) {
        return {};
    }
    if (auto key = pcKeyString(name, modifier)) {
        return {Kind::key, std::move(*key)};
    }
    return {};
}

} // namespace

KeyAction keyDown(SDL_Scancode scancode, SDL_Keycode keycode, Uint16 modifiers) {
    const bool left_alt = (modifiers & KMOD_LALT) != 0;
    const bool right_alt = (modifiers & KMOD_RALT) != 0;
    const bool ctrl = (modifiers & KMOD_CTRL) != 0;
    const bool shift = (modifiers & KMOD_SHIFT) != 0;
    const bool num_lock = (modifiers & KMOD_NUM) != 0;

    switch (scancode) {
    case SDL_SCANCODE_PAUSE:
        return {ctrl ? Kind::ctrl_break : Kind::pause, {}};
    case SDL_SCANCODE_PRINTSCREEN:
        return {Kind::print_screen, {}};
    // Chords that desktops leave to the window, taken from the program, where they would
    // only mean "draw dots". Linux desktops keep Ctrl+Alt+F5 for a text console, so
    // Ctrl+Shift+F5 records too.
    case SDL_SCANCODE_F5:
        if (ctrl) {
            return {left_alt || right_alt || shift ? Kind::record : Kind::print_screen, {}};
        }
        break;
    case SDL_SCANCODE_F11:
    case SDL_SCANCODE_F12:
        if (ctrl && !left_alt && !right_alt) {
            return {scancode == SDL_SCANCODE_F11 ? Kind::slower : Kind::faster, {}};
        }
        break;
    case SDL_SCANCODE_F9:
        // Ctrl alone is taken by some desktops (KDE's window overviews).
        if (ctrl && shift && !left_alt && !right_alt) {
            return {Kind::scale, {}};
        }
        break;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        if (left_alt || right_alt) {
            return {Kind::fullscreen, {}};
        }
        break;
    default:
        break;
    }

    // A right Alt held with a character key is the layout's AltGr: its character comes as
    // text. Everywhere else either Alt is Alt.
    const bool character_key = givesText(scancode) || (isKeypadDigit(scancode) && num_lock);
    const bool alt = left_alt || (right_alt && !character_key);
    const Modifier modifier = alt     ? Modifier::alt
                              : ctrl  ? Modifier::ctrl
                              : shift ? Modifier::shift
                                      : Modifier::none;

    if (isKeypadDigit(scancode)) {
        if (num_lock && !alt && !ctrl) {
            return {Kind::text, {}};
        }
        return fromTable(keypadEditingName(scancode), modifier);
    }
    if (givesText(scancode)) {
        if (modifier == Modifier::alt) {
            return fromTable(scancode == SDL_SCANCODE_SPACE ? "space" : placeName(scancode),
                             modifier);
        }
        if (modifier == Modifier::ctrl) {
            // Ctrl+letter is the control character of the letter the layout puts there.
            if (keycode >= 'a' && keycode <= 'z') {
                return fromTable(std::string(1, static_cast<char>(keycode)), modifier);
            }
            return fromTable(scancode == SDL_SCANCODE_SPACE ? "space" : placeName(scancode),
                             modifier);
        }
        return {Kind::text, {}};
    }
    return fromTable(fixedKeyName(scancode), modifier);
}

std::vector<std::string> textKeys(std::string_view utf8) {
    std::vector<std::string> keys;
    for (const char character : utf8) {
        const auto code = static_cast<unsigned char>(character);
        if (code >= 0x20 && code < 0x7F) {
            keys.emplace_back(1, character);
        }
    }
    return keys;
}

} // namespace tidepool::sdl
