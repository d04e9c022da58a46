#pragma once

#include "core/program.h"
#include "core/rules.h"
#include "platform/platform.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tidepool {

/// Reads an environment variable; nullopt when it is not set.
using Environment = std::function<std::optional<std::string>(std::string_view)>;

/// Called with the program once it exists, before it starts.
using ProgramStarts = std::function<void(const Program&)>;

/// Runs one program on a platform, from the start-up checks to its end, with the reports
/// and prompts of each program; returns the exit status.
int runProgram(const Rules& rules, Platform& platform, const Environment& environment,
               const ProgramStarts& starts = {});

class PlatformBase;
class HeadlessPlatform;
struct RunOptions;

/// What a main adds to the run of its program.
struct RunHooks {
    /// Why the options are refused where this main runs (exit status 2), nullopt to run.
    std::function<std::optional<std::string>(const RunOptions&)> refuse;
    /// Looks at a run on virtual time as it goes; returns true to end it as its limits do.
    std::function<bool(const HeadlessPlatform&)> watch;
    /// Called with the back-end once the run is over and its outputs are written.
    std::function<void(const PlatformBase&)> finished;
};

/// The whole of a program's main: options, back-end, run, screenshots and recording.
int programMain(Variant variant, int argc, char** argv, const RunHooks& hooks = {});

} // namespace tidepool
