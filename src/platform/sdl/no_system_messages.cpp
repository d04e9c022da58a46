/*
 * Takes the listener and ignores it: nothing here calls it.
 */
#include "platform/sdl/system_messages.h"

namespace tidepool::sdl {

void watchSystemMessages(const std::function<void()>*) {}

} // namespace tidepool::sdl
