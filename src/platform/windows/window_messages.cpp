#include "platform/os/window_messages.h"

#include "platform/os/signals.h"

#include <windows.h>

namespace tidepool::os {

bool noteWindowMessage(void* window, unsigned message, std::uint64_t wparam) {
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Ctrl+Break: Windows gives it a key code of its own.
        if (wparam == VK_CANCEL) {
            SignalWatch::noteInterrupt();
        }
        break;
    case WM_QUERYENDSESSION:
        // The session ends once every program agrees and has handled its end. The run
        // ends at once and writes its outputs; meanwhile the system is told why this
        // program holds the end, and waits for it to leave.
        SignalWatch::noteEnd();
        ShutdownBlockReasonCreate(static_cast<HWND>(window), L"Saving the recordings");
        break;
    case WM_ENDSESSION:
        if (wparam != 0) {
            SignalWatch::noteEnd();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

} // namespace tidepool::os
