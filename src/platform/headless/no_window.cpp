#include "platform/backend.h"

namespace tidepool {

// A build with no window back-end: only --headless runs.
std::unique_ptr<PlatformBase> makeWindowPlatform(std::string_view, const RunOptions&, BreakHandling,
                                                 std::string& why) {
    why = "this build has no desktop back-end";
    return nullptr;
}

} // namespace tidepool
