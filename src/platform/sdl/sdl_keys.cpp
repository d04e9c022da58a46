/*
 * Turns SDL key presses and text input into the platform's own key terms. A press becomes a
 * DeviceKey, its place found from the scancode alone, and the shared key policy decides what it
 * means. Text input takes a separate path, straight to key strings.
 */
#include "platform/sdl/sdl_keys.h"

#include <utility>

namespace tidepool::sdl {

namespace {

/// SDL's scancodes are the keys' USB usages, in the order KeyPlace lists these runs too.
struct Run {
    SDL_Scancode first;
    SDL_Scancode last;
    KeyPlace place;
};
// Only each run's start is mapped, so KeyPlace must list a run's keys without gaps in scancode
// order: F3, two past F1, becomes the value two after KeyPlace::f1.
constexpr Run runs[] = {
    {SDL_SCANCODE_A, SDL_SCANCODE_SLASH, KeyPlace::a},
    {SDL_SCANCODE_F1, SDL_SCANCODE_F12, KeyPlace::f1},
    {SDL_SCANCODE_INSERT, SDL_SCANCODE_UP, KeyPlace::insert},
    {SDL_SCANCODE_KP_DIVIDE, SDL_SCANCODE_KP_PERIOD, KeyPlace::keypad_divide},
};

KeyPlace placeOf(SDL_Scancode scancode) {
    for (const Run& run : runs) {
        if (scancode >= run.first && scancode <= run.last) {
            return static_cast<KeyPlace>(static_cast<int>(run.place) + (scancode - run.first));
        }
    }
    if ((scancode >= SDL_SCANCODE_LCTRL && scancode <= SDL_SCANCODE_RGUI) ||
        scancode == SDL_SCANCODE_CAPSLOCK || scancode == SDL_SCANCODE_NUMLOCKCLEAR ||
        scancode == SDL_SCANCODE_SCROLLLOCK || scancode == SDL_SCANCODE_MODE) {
        return KeyPlace::modifier;
    }
    switch (scancode) {
    case SDL_SCANCODE_PRINTSCREEN:
        return KeyPlace::print_screen;
    case SDL_SCANCODE_PAUSE:
        return KeyPlace::pause;
    case SDL_SCANCODE_NONUSBACKSLASH:
        return KeyPlace::non_us_backslash;
    default:
        return KeyPlace::unknown;
    }
}

} // namespace

DeviceKey deviceKey(SDL_Scancode scancode, SDL_Keycode keycode, Uint16 modifiers, bool repeat) {
    DeviceKey key;
    key.place = placeOf(scancode);
    // The keycode follows the layout: on a French keyboard the key placed at Q gives 'a'. Anything
    // but a to z leaves '\0'.
    key.layout_letter = keycode >= 'a' && keycode <= 'z' ? static_cast<char>(keycode) : '\0';
    key.held.shift = (modifiers & KMOD_SHIFT) != 0;
    key.held.ctrl = (modifiers & KMOD_CTRL) != 0;
    // Shift and Ctrl merge both sides, but the Alts stay apart, since right Alt is AltGr on many
    // layouts.
    key.held.alt = (modifiers & KMOD_LALT) != 0;
    key.held.right_alt = (modifiers & KMOD_RALT) != 0;
    key.held.num_lock = (modifiers & KMOD_NUM) != 0;
    key.repeat = repeat;
    return key;
}

KeyAction keyDown(SDL_Scancode scancode, SDL_Keycode keycode, Uint16 modifiers) {
    return actionOf(KeyboardOf::window, deviceKey(scancode, keycode, modifiers));
}

std::vector<std::string> textKeys(std::string_view utf8) {
    std::vector<std::string> keys;
    // Going byte by byte is enough: every byte of a multi-byte UTF-8 character is above 0x7F, so
    // none passes for ASCII.
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (auto key = pcCharacter(utf8.substr(i, 1))) {
            keys.push_back(std::move(*key));
        }
    }
    return keys;
}

} // namespace tidepool::sdl
