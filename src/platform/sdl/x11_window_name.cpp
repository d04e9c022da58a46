/*
 * Decodes a UTF-8 title by hand into one-byte characters, then writes both forms as properties of
 * the X11 window. SDL gets the title first and the properties are replaced after it, so that SDL's
 * own WM_NAME does not stand.
 */
#include "platform/sdl/x11_window_name.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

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
        // The mask leaves the lead byte's payload, and each following byte adds six bits: E2 80 93
        // gives 2, 0x80, then 0x2013, which comes out as '-'.
        std::uint32_t code = length == 1   ? lead
                             : length == 2 ? (lead & 0x1FU)
                             : length == 3 ? (lead & 0x0FU)
                                           : (lead & 0x07U);
        for (int i = 1; i < length; ++i) {
            const std::size_t next = at + static_cast<std::size_t>(i);
            // Past the end a 0 takes the byte's place; it fails the test below, so a cut-off
            // sequence is not read beyond the text.
            const auto byte = next < utf8.size() ? static_cast<unsigned char>(utf8[next]) : 0;
            if ((byte & 0xC0) != 0x80) {
                length = 0; // cut short: the lead byte alone stands for a '?'
                break;
            }
            code = (code << 6) | (byte & 0x3FU);
        }
        if (length == 0) {
            name += '?';
            // Only the lead byte is skipped, so that a good character after it survives: C3 41
            // gives "?A".
            ++at;
            continue;
        }
        at += static_cast<std::size_t>(length);
        if (code == 0x2010 || code == 0x2011 || code == 0x2012 || code == 0x2013 ||
            code == 0x2014 || code == 0x2015 || code == 0x2212) {
            name += '-';
        } else if (code == 0x2026) {
            name += "...";
        } else if (code < 0x100 && (code >= 0x20 || code == '\t') &&
                   (code < 0x7F || code >= 0xA0)) {
            name += static_cast<char>(code);
        } else {
            // Control characters other than tab end here too, 0x7F to 0x9F included.
            name += '?';
        }
    }
    return name;
}

void nameWindow(SDL_Window* window, std::string_view utf8) {
    // A string_view need not end in a zero byte, which SDL's C string needs.
    const std::string title(utf8);
    SDL_SetWindowTitle(window, title.c_str());
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11 ||
        info.info.x11.display == nullptr) {
        return;
    }
    Display* display = info.info.x11.display;
    const ::Window x_window = info.info.x11.window;
    const std::string latin1 = latin1Name(utf8);
    XChangeProperty(display, x_window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(latin1.data()),
                    static_cast<int>(latin1.size()));
    const Atom net_wm_name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8_string = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, x_window, net_wm_name, utf8_string, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));
    // Xlib buffers requests; without this the last change could wait there until something else
    // sends it.
    XFlush(display);
}

} // namespace tidepool::sdl
