#pragma once

#include "platform/run_options.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tidepool {

/// Reads key names separated by blanks ("x 3 up enter alt+n ctrl+break") into the keys a
/// PC keyboard gives. A printable character stands for itself. On a name that is not a
/// key, gives that name back as the error.
struct BadKeyName {
    std::string name;
};
std::variant<std::vector<KeyPress>, BadKeyName> parseKeyNames(std::string_view text);

} // namespace tidepool
