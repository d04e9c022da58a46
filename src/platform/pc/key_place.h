#pragma once

// The physical keys of a modern keyboard by their place, whatever the layout prints on them:
// what a back-end reads from its device (a scancode, a browser's KeyboardEvent.code) before
// the key policy (key_policy.h) makes a PC key of it.

#include <cstdint>

namespace tidepool {

enum class KeyPlace : std::uint8_t {
    unknown,  ///< a key no PC has (a media key, an unnamed code)
    modifier, ///< Shift, Ctrl, Alt, the system keys and the locks: held, never a key alone
    // clang-format off
    a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z,
    digit_1, digit_2, digit_3, digit_4, digit_5, digit_6, digit_7, digit_8, digit_9, digit_0,
    // clang-format on
    enter,
    escape,
    backspace,
    tab,
    space,
    minus,
    equals,
    left_bracket,
    right_bracket,
    backslash,
    non_us_hash,
    semicolon,
    apostrophe,
    grave,
    comma,
    period,
    slash,
    non_us_backslash,
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
    print_screen,
    pause,
    insert,
    home,
    page_up,
    delete_key,
    end,
    page_down,
    right,
    left,
    down,
    up,
    keypad_divide,
    keypad_multiply,
    keypad_minus,
    keypad_plus,
    keypad_enter,
    // clang-format off
    keypad_1, keypad_2, keypad_3, keypad_4, keypad_5, keypad_6, keypad_7, keypad_8, keypad_9,
    keypad_0, keypad_period,
    // clang-format on
};

} // namespace tidepool
