#pragma once

// What a program takes from the system it starts on: posix/process.cpp,
// windows/process.cpp.

#include <string>
#include <vector>

namespace tidepool::os {

/// The program's arguments after its name, in UTF-8 (on Windows read from the system's
/// own wide command line, whatever the code page), with its standard output and error set
/// to write their bytes as they are.
std::vector<std::string> programArguments(int argc, char** argv);

/// The person's own folder (HOME, on Windows USERPROFILE); empty when there is none.
std::string homeFolder();

} // namespace tidepool::os
