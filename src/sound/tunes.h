#pragma once

#include <string_view>

namespace tidepool {

/// The title screen's tune.
inline constexpr std::string_view titleTune = "l21o3cc+dd+ee-dd-c";
/// The short beep of a refused command.
inline constexpr std::string_view beepTone = "o3l24a";

} // namespace tidepool
