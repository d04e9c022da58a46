#pragma once

#include <string>
#include <string_view>

namespace tidepool {

/// Whether a backslash separates a path's folders, as on Windows, where a person reads
/// their own path only with its backslashes as they are.
#ifdef _WIN32
inline constexpr bool backslash_separates_folders = true;
#else
inline constexpr bool backslash_separates_folders = false;
#endif

/// A text from outside (an option's value, a path) as an error line echoes it: in single
/// quotes, on one line, whatever it holds. Printable ASCII and valid UTF-8 sequences stand
/// as they are; a quote, and a backslash where it does not separate folders, is preceded
/// by a backslash; tab, newline and carriage return become \t, \n and \r; every other
/// control character and every byte that is not part of a valid UTF-8 sequence becomes
/// \xHH.
inline std::string quote(std::string_view text) {
    constexpr std::string_view hex = "0123456789ABCDEF";
    std::string out = "'";
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = byte(i);
        if (c == '\\' && backslash_separates_folders) {
            out += '\\';
        } else if (c == '\'' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\t' || c == '\n' || c == '\r') {
            out += c == '\t' ? "\\t" : c == '\n' ? "\\n" : "\\r";
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            // The length of a valid UTF-8 sequence that starts here (0: none), with no
            // overlong forms, no surrogates and nothing above U+10FFFF.
            std::size_t length = 0;
            unsigned char low = 0x80;
            unsigned char high = 0xBF;
            if (c >= 0xC2 && c <= 0xDF) {
                length = 2;
            } else if (c >= 0xE0 && c <= 0xEF) {
                length = 3;
                low = c == 0xE0 ? 0xA0 : 0x80;
                high = c == 0xED ? 0x9F : 0xBF;
            } else if (c >= 0xF0 && c <= 0xF4) {
                length = 4;
                low = c == 0xF0 ? 0x90 : 0x80;
                high = c == 0xF4 ? 0x8F : 0xBF;
            }
            bool valid = length != 0 && i + length <= text.size();
            for (std::size_t k = 1; valid && k < length; ++k) {
                const unsigned char next = byte(i + k);
                valid = k == 1 ? next >= low && next <= high : next >= 0x80 && next <= 0xBF;
            }
            if (valid) {
                out.append(text.substr(i, length));
                i += length;
                continue;
            }
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
        ++i;
    }
    out += '\'';
    return out;
}

} // namespace tidepool
