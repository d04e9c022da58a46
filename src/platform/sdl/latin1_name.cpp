/*
 * Decodes UTF-8 one character at a time and writes a Latin-1 byte, a plain substitute or '?' for
 * each. The lead byte gives the length, the continuation bytes add six bits each, and the finished
 * code picks the output. No character gives more bytes than it took, so the reserved size is
 * enough.
 */
#include "platform/sdl/latin1_name.h"

#include <cstdint>

namespace tidepool::sdl {

std::string latin1Name(std::string_view utf8) {
    std::string name;
    name.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        int length = lead < 0x80           ? 1
                     : (lead >> 5) == 0x6  ? 2
                     : (lead >> 4) == 0xE  ? 3
                     : (lead >> 3) == 0x1E ? 4
                                           : 0;
        std::uint32_t code = length == 1   ? lead
                             : length == 2 ? (lead & 0x1FU)
                             : length == 3 ? (lead & 0x0FU)
                                           : (lead & 0x07U);
        for (int i = 1; i < length; ++i) {
            const std::size_t next = at + static_cast<std::size_t>(i);
            const auto byte = next < utf8.size() ? static_cast<unsigned char>(utf8[next]) : 0;
            if ((byte & 0xC0) != 0x80) {
                length = 0; // cut short: the lead byte alone stands for a '?'
                break;
            }
            // E2 80 93 starts as 0x2, becomes 0x80, then 0x2013, and ends as '-'.
            code = (code << 6) | (byte & 0x3FU);
        }
        if (length == 0) {
            name += '?';
            // Only one byte is skipped, so a valid character right after a broken one is still
            // read; a stray continuation byte gets its own '?'.
            ++at;
            continue;
        }
        at += static_cast<std::size_t>(length);
        if (code == 0x2010 || code == 0x2011 || code == 0x2012 || code == 0x2013 ||
            code == 0x2014 || code == 0x2015 || code == 0x2212) {
            name += '-';
        } else if (code == 0x2026) {
            // Control codes other than tab, and 0x7F to 0x9F, fall through to '?'.
            name += "...";
        } else if (code < 0x100 && (code >= 0x20 || code == '\t') &&
                   (code < 0x7F || code >= 0xA0)) {
            name += static_cast<char>(code);
        } else {
            name += '?';
        }
    }
    return name;
}

} // namespace tidepool::sdl
