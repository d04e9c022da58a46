#pragma once

#include "platform/platform_base.h"
#include "platform/run_options.h"

#include <string_view>

namespace tidepool {

/// Gives the platform a recorder for every output the options ask for, in the order they
/// are written at the end of the run, and those for the screenshots and recordings a person
/// asks for.
void addOutputs(PlatformBase& platform, const RunOptions& options, std::string_view program_name);

} // namespace tidepool
