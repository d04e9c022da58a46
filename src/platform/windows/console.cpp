#include "platform/os/terminal.h"

#include "platform/pc/timebase.h"

#include <windows.h>

namespace tidepool::os {

namespace {

bool isConsole(DWORD which) {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

} // namespace

bool consoleInteractive() {
    return isConsole(STD_INPUT_HANDLE) && isConsole(STD_OUTPUT_HANDLE);
}

void restoreTerminalNow() {
    // A wait reads the console's own key events and changes none of its settings.
}

TerminalInput::TerminalInput() : usable_(isConsole(STD_INPUT_HANDLE)) {}

bool TerminalInput::waitForKey(std::int64_t wait_ns) {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    const ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(timebase::wholeMsUp(wait_ns));
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        const DWORD left = now >= until ? 0 : static_cast<DWORD>(until - now);
        if (WaitForSingleObject(input, left) != WAIT_OBJECT_0) {
            return false;
        }
        // The console signals mouse, focus and key-up events too: only a key pressed
        // counts, and the rest are taken off its queue.
        INPUT_RECORD records[64];
        DWORD count = 0;
        if (!ReadConsoleInputW(input, records, 64, &count)) {
            usable_ = false; // the console is gone: no key can come from it
            return false;
        }
        for (DWORD i = 0; i < count; ++i) {
            if (records[i].EventType == KEY_EVENT && records[i].Event.KeyEvent.bKeyDown) {
                return true;
            }
        }
    }
}

} // namespace tidepool::os
