#include "platform/sdl/system_messages.h"

namespace tidepool::sdl {

void watchSystemMessages() {}

} // namespace tidepool::sdl
