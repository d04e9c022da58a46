#pragma once

// UTF-8, as the program holds every text, and UTF-16, as Windows' wide calls take it.

#include <string>
#include <string_view>

namespace tidepool::windows {

std::wstring wide(std::string_view utf8);
std::string utf8(std::wstring_view wide);

/// A path as the wide calls take it past the 260 characters of the old limit: made whole
/// and given the "\\?\" prefix (a path that has one, or names a device, is left as it is).
std::wstring longPath(std::string_view utf8_path);

/// The system's message for an error code, in UTF-8, on one line.
std::string errorMessage(unsigned long code);

} // namespace tidepool::windows
