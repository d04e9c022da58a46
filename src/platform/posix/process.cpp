/*
 * Hands over the process's arguments and home folder as owned strings.
 */
#include "platform/os/process.h"

#include <cstdlib>

namespace tidepool::os {

std::vector<std::string> programArguments(int argc, char** argv) {
    // With argc 0 nothing is skipped and the list is empty.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    return home != nullptr ? home : "";
}

} // namespace tidepool::os
