#pragma once

#include "platform/run_options.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tidepool {

struct ShowHelp {};
struct CommandLineError {
    std::string message; ///< one line that names the bad option, number or key name
};

using CommandLine = std::variant<RunOptions, ShowHelp, CommandLineError>;

/// Reads the program's options (without the program name).
CommandLine parseCommandLine(const std::vector<std::string_view>& args);

/// The text of --help for a program of that name.
std::string usageText(std::string_view program_name);

} // namespace tidepool
