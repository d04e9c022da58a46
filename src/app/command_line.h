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

/// One option of the command line: its name, the argument it takes (empty for a flag) and
/// what --help says about it, continued on further lines after each '\n'; for a flag of
/// the run, the setting it turns on.
struct OptionDoc {
    std::string_view name;
    std::string_view argument;
    std::string meaning;
    bool RunOptions::*sets = nullptr;
};

/// Every option the programs take, in the order --help lists them.
std::vector<OptionDoc> optionDocs();

/// Reads the program's options (without the program name). An option's value is the next
/// argument or follows the option after '=' (--frames 3, --frames=3).
CommandLine parseCommandLine(const std::vector<std::string_view>& args);
/// The same with the options of `docs` known. An option there that the parser does not
/// read (a flag that sets nothing) is refused as an unknown one is.
CommandLine parseCommandLine(const std::vector<std::string_view>& args,
                             const std::vector<OptionDoc>& docs);

/// The text of --help for a program of that name, which handles Ctrl+Break that way.
std::string usageText(std::string_view program_name, BreakHandling break_handling);

/// The text of --version: the program's name and the project's version.
std::string versionText(std::string_view program_name);

} // namespace tidepool
