// What a frame, a table rebuild and a whole headless run cost.

#include "app/key_names.h"
#include "app/run_program.h"
#include "core/program.h"
#include "platform/headless/headless_platform.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <sstream>

namespace tidepool {
namespace {

/// A program on an unpaced headless platform with its start values, past the title.
struct Running {
    explicit Running(std::string_view mode)
        : platform(unpaced(), BreakHandling::immediate),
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

void frameIn(benchmark::State& state, std::string_view mode) {
    Running running(mode);
    for (auto _ : state) {
        running.program.frame();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_FrameDots(benchmark::State& state) {
    frameIn(state, "0");
}
void BM_FrameLines(benchmark::State& state) {
    frameIn(state, "1");
}
void BM_FrameChainedBeams(benchmark::State& state) {
    frameIn(state, "2");
}
void BM_FrameZeroBasedBeams(benchmark::State& state) {
    frameIn(state, "3");
}
BENCHMARK(BM_FrameDots);
BENCHMARK(BM_FrameLines);
BENCHMARK(BM_FrameChainedBeams);
BENCHMARK(BM_FrameZeroBasedBeams);

void BM_TableRebuild(benchmark::State& state) {
    Running running("0");
    for (auto _ : state) {
        running.program.computeWaveTables();
        running.program.computeBeamColours();
    }
}
BENCHMARK(BM_TableRebuild);

/// Title screen, then 600 frames (10 s at 60 fps) through every drawing, headless.
void BM_WholeHeadlessRun(benchmark::State& state) {
    RunOptions options;
    options.headless = true;
    options.frames = 600;
    const auto parsed = parseKeyNames("x 1 + + 2 right 3 up - 0");
    options.typed = std::get<std::vector<KeyPress>>(parsed);
    const Rules rules = rulesFor(Variant::tidepool);
    std::ostringstream quiet;
    std::streambuf* const saved = std::cout.rdbuf(quiet.rdbuf());
    for (auto _ : state) {
        HeadlessPlatform platform(options, rules.break_handling);
        benchmark::DoNotOptimize(
            runProgram(rules, platform, [](std::string_view) { return std::nullopt; }));
    }
    std::cout.rdbuf(saved);
}
BENCHMARK(BM_WholeHeadlessRun)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tidepool

BENCHMARK_MAIN();
