#pragma once

#include "platform/platform_base.h"

#include <memory>
#include <string>
#include <string_view>

namespace tidepool {

/// The back-end that shows a program of that name to a person, chosen when the project is
/// built (the desktop window, the browser, or none): nullptr with `why` set when this
/// build has none. The headless back-end is always there besides it.
std::unique_ptr<PlatformBase> makeWindowPlatform(std::string_view program_name,
                                                 const RunOptions& options,
                                                 BreakHandling break_handling, std::string& why);

} // namespace tidepool
