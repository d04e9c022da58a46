#pragma once

#include "platform/platform.h"
#include "platform/run_options.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tidepool {

struct ShowHelp {};
struct ShowVersion {};
struct CommandLineError {
    std::string message; ///< one line that names the bad option, number or key name
};

using CommandLine = std::variant<RunOptions, ShowHelp, ShowVersion, CommandLineError>;

/// Reads the program's options (without the program name). An option's value is the next
/// argument or follows the option after '=' (--frames 3, --frames=3).
CommandLine parseCommandLine(const std::vector<std::string_view>& args);

/// The text of --help for a program of that name, which handles Ctrl+Break that way.
std::string usageText(std::string_view program_name, BreakHandling break_handling);

/// The text of --version: the program's name and the project's version.
std::string versionText(std::string_view program_name);

} // namespace tidepool
