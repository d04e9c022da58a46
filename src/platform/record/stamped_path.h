#pragma once

#include <string>
#include <string_view>

namespace tidepool {

/// A file name in the current folder for something a person saves now:
/// `<name>-YYYYMMDD-HHMMSS<extension>`, with `-2`, `-3`, ... before the extension when
/// that file exists already.
std::string stampedPath(std::string_view name, std::string_view extension);

/// One line on standard error for a person: `<name>: <what> <path>`, the path made
/// absolute where it can be.
void tellPerson(std::string_view name, std::string_view what, const std::string& path);

} // namespace tidepool
