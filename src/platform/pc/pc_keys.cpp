/*
 * Looks up the key string that a named key gives with one modifier, in a constant table with one
 * row a key. A name goes through findPcKey to its row, PcKey::with picks the column for the
 * modifier, and pcKeyString turns an empty column into nullopt and copies any other. The sv suffix
 * gives each literal its full length, so a string that starts with NUL keeps its second character,
 * where a plain char pointer would seem to end at once. The table never changes, and no call
 * depends on an earlier one.
 */
#include "platform/pc/pc_keys.h"

namespace tidepool {

using namespace std::string_view_literals;

namespace {

// name, alone, with Shift, with Ctrl, with Alt. Printable keys follow the US layout here;
// the desktop back-end takes printable characters from the desktop's own layout.
constexpr PcKey keys[] = {
    {"a"sv, "a"sv, "A"sv, "\x01"sv, "\0\x1E"sv},
    {"b"sv, "b"sv, "B"sv, "\x02"sv, "\0\x30"sv},
    {"c"sv, "c"sv, "C"sv, "\x03"sv, "\0\x2E"sv},
    {"d"sv, "d"sv, "D"sv, "\x04"sv, "\0\x20"sv},
    {"e"sv, "e"sv, "E"sv, "\x05"sv, "\0\x12"sv},
    {"f"sv, "f"sv, "F"sv, "\x06"sv, "\0\x21"sv},
    {"g"sv, "g"sv, "G"sv, "\x07"sv, "\0\x22"sv},
    {"h"sv, "h"sv, "H"sv, "\x08"sv, "\0\x23"sv},
    {"i"sv, "i"sv, "I"sv, "\x09"sv, "\0\x17"sv},
    {"j"sv, "j"sv, "J"sv, "\x0A"sv, "\0\x24"sv},
    {"k"sv, "k"sv, "K"sv, "\x0B"sv, "\0\x25"sv},
    {"l"sv, "l"sv, "L"sv, "\x0C"sv, "\0\x26"sv},
    {"m"sv, "m"sv, "M"sv, "\x0D"sv, "\0\x32"sv},
    {"n"sv, "n"sv, "N"sv, "\x0E"sv, "\0\x31"sv},
    {"o"sv, "o"sv, "O"sv, "\x0F"sv, "\0\x18"sv},
    {"p"sv, "p"sv, "P"sv, "\x10"sv, "\0\x19"sv},
    {"q"sv, "q"sv, "Q"sv, "\x11"sv, "\0\x10"sv},
    {"r"sv, "r"sv, "R"sv, "\x12"sv, "\0\x13"sv},
    {"s"sv, "s"sv, "S"sv, "\x13"sv, "\0\x1F"sv},
    {"t"sv, "t"sv, "T"sv, "\x14"sv, "\0\x14"sv},
    {"u"sv, "u"sv, "U"sv, "\x15"sv, "\0\x16"sv},
    {"v"sv, "v"sv, "V"sv, "\x16"sv, "\0\x2F"sv},
    {"w"sv, "w"sv, "W"sv, "\x17"sv, "\0\x11"sv},
    {"x"sv, "x"sv, "X"sv, "\x18"sv, "\0\x2D"sv},
    {"y"sv, "y"sv, "Y"sv, "\x19"sv, "\0\x15"sv},
    {"z"sv, "z"sv, "Z"sv, "\x1A"sv, "\0\x2C"sv},
    {"0"sv, "0"sv, ")"sv, ""sv, "\0\x81"sv},
    {"1"sv, "1"sv, "!"sv, ""sv, "\0\x78"sv},
    {"2"sv, "2"sv, "@"sv, "\0\x03"sv, "\0\x79"sv},
    {"3"sv, "3"sv, "#"sv, ""sv, "\0\x7A"sv},
    {"4"sv, "4"sv, "$"sv, ""sv, "\0\x7B"sv},
    {"5"sv, "5"sv, "%"sv, ""sv, "\0\x7C"sv},
    {"6"sv, "6"sv, "^"sv, "\x1E"sv, "\0\x7D"sv},
    {"7"sv, "7"sv, "&"sv, ""sv, "\0\x7E"sv},
    {"8"sv, "8"sv, "*"sv, ""sv, "\0\x7F"sv},
    {"9"sv, "9"sv, "("sv, ""sv, "\0\x80"sv},
    {"space"sv, " "sv, " "sv, " "sv, " "sv},
    {"enter"sv, "\x0D"sv, "\x0D"sv, "\x0A"sv, "\0\x1C"sv},
    {"esc"sv, "\x1B"sv, "\x1B"sv, "\x1B"sv, "\0\x01"sv},
    {"tab"sv, "\x09"sv, "\0\x0F"sv, "\0\x94"sv, "\0\xA5"sv},
    {"backspace"sv, "\x08"sv, "\x08"sv, "\x7F"sv, "\0\x0E"sv},
    {"up"sv, "\0\x48"sv, "\0\x48"sv, "\0\x8D"sv, "\0\x98"sv},
    {"down"sv, "\0\x50"sv, "\0\x50"sv, "\0\x91"sv, "\0\xA0"sv},
    {"left"sv, "\0\x4B"sv, "\0\x4B"sv, "\0\x73"sv, "\0\x9B"sv},
    {"right"sv, "\0\x4D"sv, "\0\x4D"sv, "\0\x74"sv, "\0\x9D"sv},
    {"home"sv, "\0\x47"sv, "\0\x47"sv, "\0\x77"sv, "\0\x97"sv},
    {"end"sv, "\0\x4F"sv, "\0\x4F"sv, "\0\x75"sv, "\0\x9F"sv},
    {"pgup"sv, "\0\x49"sv, "\0\x49"sv, "\0\x84"sv, "\0\x99"sv},
    {"pgdn"sv, "\0\x51"sv, "\0\x51"sv, "\0\x76"sv, "\0\xA1"sv},
    {"ins"sv, "\0\x52"sv, "\0\x52"sv, "\0\x92"sv, "\0\xA2"sv},
    {"del"sv, "\0\x53"sv, "\0\x53"sv, "\0\x93"sv, "\0\xA3"sv},
    {"f1"sv, "\0\x3B"sv, "\0\x54"sv, "\0\x5E"sv, "\0\x68"sv},
    {"f2"sv, "\0\x3C"sv, "\0\x55"sv, "\0\x5F"sv, "\0\x69"sv},
    {"f3"sv, "\0\x3D"sv, "\0\x56"sv, "\0\x60"sv, "\0\x6A"sv},
    {"f4"sv, "\0\x3E"sv, "\0\x57"sv, "\0\x61"sv, "\0\x6B"sv},
    {"f5"sv, "\0\x3F"sv, "\0\x58"sv, "\0\x62"sv, "\0\x6C"sv},
    {"f6"sv, "\0\x40"sv, "\0\x59"sv, "\0\x63"sv, "\0\x6D"sv},
    {"f7"sv, "\0\x41"sv, "\0\x5A"sv, "\0\x64"sv, "\0\x6E"sv},
    {"f8"sv, "\0\x42"sv, "\0\x5B"sv, "\0\x65"sv, "\0\x6F"sv},
    {"f9"sv, "\0\x43"sv, "\0\x5C"sv, "\0\x66"sv, "\0\x70"sv},
    {"f10"sv, "\0\x44"sv, "\0\x5D"sv, "\0\x67"sv, "\0\x71"sv},
    {"f11"sv, "\0\x85"sv, "\0\x87"sv, "\0\x89"sv, "\0\x8B"sv},
    {"f12"sv, "\0\x86"sv, "\0\x88"sv, "\0\x8A"sv, "\0\x8C"sv},
};

} // namespace

// Gives the column as it stands, empty or not: Ctrl with "1" is empty, while Ctrl with "2" is two
// characters, NUL and 0x03. For a row of the table the view points at a literal, so it stays
// valid.
std::string_view PcKey::with(Modifier modifier) const {
    switch (modifier) {
    case Modifier::shift:
        return shift;
    case Modifier::ctrl:
        return ctrl;
    case Modifier::alt:
        return alt;
    case Modifier::none:
        // Leaves the switch for the return below, which also covers a value outside the enum.
        break;
    }
    return normal;
}

std::span<const PcKey> pcKeys() {
    return std::span(keys);
}

// Compares names exactly, going down the table: "a" is found, "A" and "" are not. The pointer
// leads into the constant table, so it stays valid for the whole run and is not the caller's to
// free.
const PcKey* findPcKey(std::string_view name) {
    for (const PcKey& key : pcKeys()) {
        if (key.name == name) {
            return &key;
        }
    }
    return nullptr;
}

std::optional<std::string> pcKeyString(std::string_view name, Modifier modifier) {
    const PcKey* key = findPcKey(name);
    // The null test has to come first, since with() needs a row to read.
    if (key == nullptr || key->with(modifier).empty()) {
        return std::nullopt;
    }
    // Copies by the view's length, not up to the first NUL: Alt with "a" gives two characters, NUL
    // and 0x1E.
    return std::string(key->with(modifier));
}

} // namespace tidepool
