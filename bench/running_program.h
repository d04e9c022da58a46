#pragma once

// A program on an unpaced headless platform with its start values, past the title: what
// the benchmarks run their frames on.

#include "core/program.h"
#include "core/rules.h"
#include "platform/headless/headless_platform.h"

#include <string>
#include <string_view>
#include <utility>

namespace tidepool {

struct RunningProgram {
    explicit RunningProgram(std::string_view mode, RunOptions options = unpaced())
        : platform(std::move(options), BreakHandling::immediate),
          program(platform, rulesFor(Variant::tidepool)) {
        platform.setGraphicsMode();
        program.computePi();
        program.resetParameters();
        program.computeWaveTables();
        program.computeBeamColours();
        program.state().drawMode = std::string(mode);
    }
    static RunOptions unpaced() {
        RunOptions options;
        options.fps = 0;
        return options;
    }
    HeadlessPlatform platform;
    Program program;
};

} // namespace tidepool
