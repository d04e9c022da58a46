#pragma once

// The messages of a window that its toolkit leaves out, as the system sends them
// (windows/window_messages.cpp; a system whose toolkit takes them all has none).

#include <cstdint>

namespace tidepool::os {

/// Looks at one message sent to `window` before the toolkit handles it: Ctrl+Break is
/// noted as an interrupt, the end of the session as a request to end (SignalWatch). True
/// when the session ends once this message is handled: the process may be ended any time
/// after, so what the run must write is written before it returns.
bool noteWindowMessage(void* window, unsigned message, std::uint64_t wparam);

} // namespace tidepool::os
