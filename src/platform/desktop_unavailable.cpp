#include "platform/desktop.h"

namespace tidepool {

// This build has no desktop back-end.
std::unique_ptr<PlatformBase> makeDesktopPlatform(std::string_view, const RunOptions&,
                                                  BreakHandling, std::string& why) {
    why = "this build has no desktop back-end";
    return nullptr;
}

} // namespace tidepool
