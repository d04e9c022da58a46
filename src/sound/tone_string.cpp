/*
 * Works out note timings and reads tone strings one element at a time. While text is left,
 * readElement moves the position by at least one character even for input it rejects, so a loop
 * calling it reaches the end.
 */
#include "sound/tone_string.h"

#include <cctype>

namespace tidepool {

Note timedNote(int length, int tempo) {
    // Length 4 at tempo 120 gives 96000 / 480 = 200 units: 175 of tone, or 262 ticks, and 25 of
    // silence, or 37 ticks.
    const std::int32_t units = 96'000 / (tempo * length);
    const std::int32_t tone_units = units * 7 / 8 > 1 ? units * 7 / 8 : 1;
    Note note;
    note.tone_ticks = unitsToTicks(tone_units);
    note.silence_ticks = unitsToTicks(units / 8);
    return note;
}

namespace tone_string_detail {

namespace {

/// The semitone of a note letter, C = 1 ... B = 12.
int semitoneOf(char letter) {
    switch (letter) {
    case 'c':
        return 1;
    case 'd':
        return 3;
    case 'e':
        return 5;
    case 'f':
        return 6;
    case 'g':
        return 8;
    case 'a':
        return 10;
    default:
        return 12; // 'b'
    }
}

/// Reads a decimal number at `pos`; -1 when there is none.
int readNumber(std::string_view text, std::size_t& pos) {
    int value = -1;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
        value = (value < 0 ? 0 : value) * 10 + (text[pos] - '0');
        // Capping inside the loop keeps a long run of digits from overflowing, and 9999 is still
        // out of range for both O and L.
        if (value > 9999) {
            value = 9999;
        }
        ++pos;
    }
    return value;
}

} // namespace

Element readElement(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) {
        ++pos;
    }
    if (pos >= text.size()) {
        return {};
    }
    // The cast matters for bytes above 127: std::tolower is undefined for negative values other
    // than EOF.
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(text[pos++])));
    if (letter == 'o' || letter == 'l') {
        const int value = readNumber(text, pos);
        if (letter == 'o' && value >= 0 && value <= 6) {
            return {Kind::octave, value};
        }
        if (letter == 'l' && value >= 1 && value <= 64) {
            return {Kind::length, value};
        }
        return {};
    }
    if (letter < 'a' || letter > 'g') {
        return {};
    }
    int semitone = semitoneOf(letter);
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        const bool sharp = text[pos++] == '+';
        const bool invalid =
            sharp ? (letter == 'b' || letter == 'e') : (letter == 'c' || letter == 'f');
        if (invalid) {
            return {};
        }
        // Stays within 1..12, since C flat (0) and B sharp (13) were refused above.
        semitone += sharp ? 1 : -1;
    }
    return {Kind::note, semitone};
}

} // namespace tone_string_detail
} // namespace tidepool
