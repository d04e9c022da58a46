// Prints the icon a window offers to the window manager (_NET_WM_ICON): its width, its
// height and its pixels as 0xAARRGGBB words, blank-separated; nothing when it has none.
// Usage: icon_of WINDOW-ID
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: icon_of WINDOW-ID\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "icon_of: no display\n");
        return 1;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    const Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
    if (XGetWindowProperty(display, window, icon, 0, 1L << 20, False, XA_CARDINAL, &type, &format,
                           &items, &left, &data) == Success &&
        data != nullptr && format == 32) {
        // Xlib hands 32-bit items over as longs.
        const auto* words = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < items; ++i) {
            std::printf(i < 2 ? "%lu " : "%lx ", words[i] & 0xFFFFFFFFUL);
        }
        std::printf("\n");
    }
    if (data != nullptr) {
        XFree(data);
    }
    XCloseDisplay(display);
    return 0;
}
