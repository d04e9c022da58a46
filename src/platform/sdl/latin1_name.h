#pragma once

#include <string>
#include <string_view>

namespace tidepool::sdl {

/// `utf8` in Latin-1: dashes become a plain '-', an ellipsis "...", every other character
/// beyond Latin-1 (or a byte that is not UTF-8) '?'.
std::string latin1Name(std::string_view utf8);

} // namespace tidepool::sdl
