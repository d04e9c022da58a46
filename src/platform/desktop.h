#pragma once

#include "platform/platform_base.h"

#include <memory>
#include <string>
#include <string_view>

namespace tidepool {

/// The desktop back-end for a program of that name, or nullptr with `why` set when no
/// window can be had.
std::unique_ptr<PlatformBase> makeDesktopPlatform(std::string_view program_name,
                                                  const RunOptions& options,
                                                  BreakHandling break_handling, std::string& why);

} // namespace tidepool
