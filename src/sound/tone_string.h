#pragma once

#include <cstdint>
#include <string_view>

namespace tidepool {

/// What the elements of a tone string change, kept for the whole run.
struct ToneState {
    int octave = 4;
    int length = 4;  ///< 1/length of a whole note
    int tempo = 120; ///< quarter notes per minute
};

/// One note as the players need it: its pitch and the ticks of its two parts.
struct Note {
    int octave = 0;   ///< 0..6
    int semitone = 1; ///< C = 1 ... B = 12
    std::int32_t tone_ticks = 0;
    std::int32_t silence_ticks = 0;
};

/// The ticks of a part that lasts `units` (a unit is 1.5 ticks, rounded down per part).
constexpr std::int32_t unitsToTicks(std::int32_t units) {
    return units + units / 2;
}

/// The tone and silence ticks of a note of the given length at the given tempo.
Note timedNote(int length, int tempo);

/// Reads a tone string element by element, updating `state`, and hands every note to
/// `on_note`. Letters may be in either case; blanks and tabs are skipped. The elements are
/// O with an octave 0..6, L with a length 1..64, and a note A..G with an optional + or -.
/// Everything else changes nothing and is skipped:
///  - a character that begins no element is skipped alone, and reading goes on with the
///    next one: "T120" is four skipped characters, and in "MB" the B is a note;
///  - a number after a note is not its length ("C8" is C at the current length);
///  - O or L with no number, or one out of range (capped at 9999 while read), is skipped
///    with its digits;
///  - a note that does not exist (B sharp, C flat, E sharp, F flat) is skipped with its sign.
/// Any bytes may come: nothing is read past the string's end.
template <typename OnNote>
void readToneString(std::string_view text, ToneState& state, OnNote&& on_note);

namespace tone_string_detail {
enum class Kind { none, octave, length, note };
struct Element {
    Kind kind = Kind::none;
    int value = 0;
};
/// Reads one element at `pos`, moving it past the element.
Element readElement(std::string_view text, std::size_t& pos);
} // namespace tone_string_detail

template <typename OnNote>
void readToneString(std::string_view text, ToneState& state, OnNote&& on_note) {
    using namespace tone_string_detail;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const Element element = readElement(text, pos);
        switch (element.kind) {
        case Kind::octave:
            state.octave = element.value;
            break;
        case Kind::length:
            state.length = element.value;
            break;
        case Kind::note: {
            Note note = timedNote(state.length, state.tempo);
            note.octave = state.octave;
            note.semitone = element.value;
            on_note(note);
            break;
        }
        case Kind::none:
            break;
        }
    }
}

} // namespace tidepool
