#pragma once

// The messages of a window that its toolkit leaves out, as the system sends them
// (windows/window_messages.cpp; a system whose toolkit takes them all has none).

#include <cstdint>

namespace tidepool::os {

/// Looks at one message sent to `window` before the toolkit handles it: Ctrl+Break is
/// noted as an interrupt, the end of the session as a request to end (SignalWatch).
void noteWindowMessage(void* window, unsigned message, std::uint64_t wparam);

} // namespace tidepool::os
