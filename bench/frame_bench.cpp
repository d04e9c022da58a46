// What a frame, a table rebuild and a whole headless run cost, beside the same frames done
// the straightforward way and a copy of one whole frame.

#include "app/key_names.h"
#include "app/run_program.h"
#include "core/program.h"
#include "platform/headless/headless_platform.h"

#include "reference_frame.h"
#include "running_program.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <sstream>
#include <vector>

namespace tidepool {
namespace {

enum class Drawing { dots, lines, chainedBeams, zeroBasedBeams };

std::string_view modeKey(Drawing drawing) {
    static constexpr std::string_view keys[] = {"0", "1", "2", "3"};
    return keys[static_cast<int>(drawing)];
}

void referenceFrame(ReferenceFrame& reference, Drawing drawing) {
    switch (drawing) {
    case Drawing::dots:
        reference.dots();
        break;
    case Drawing::lines:
        reference.lines();
        break;
    case Drawing::chainedBeams:
        reference.chainedBeams();
        break;
    case Drawing::zeroBasedBeams:
        reference.zeroBasedBeams();
        break;
    }
}

/// Whether every pixel that differs between two pictures lies in the spans of its row.
bool spansCover(
    const ReferenceFrame::Spans& spans, const std::vector<std::uint8_t>& before,
    const std::array<std::uint8_t, ReferenceFrame::width * ReferenceFrame::height>& after) {
    for (int y = 0; y < ReferenceFrame::height; ++y) {
        for (int x = 0; x < ReferenceFrame::width; ++x) {
            const auto at = static_cast<std::size_t>(y * ReferenceFrame::width + x);
            const auto row = static_cast<std::size_t>(y);
            if (before[at] != after[at] && (x < spans.first[row] || x > spans.last[row])) {
                return false;
            }
        }
    }
    return true;
}

/// Whether the reference draws what the program draws: a few hundred frames of both from
/// the start values, compared pixel by pixel after each; and when it tracks changes, whether
/// its spans hold every pixel that changed.
bool referenceMatches(Drawing drawing, bool track_changes) {
    RunningProgram running(modeKey(drawing));
    ReferenceFrame reference(running.program.state(), track_changes);
    std::vector<std::uint8_t> before(reference.pixels.begin(), reference.pixels.end());
    for (int frame = 0; frame < 300; ++frame) {
        running.program.frame();
        referenceFrame(reference, drawing);
        if (!std::equal(reference.pixels.begin(), reference.pixels.end(),
                        running.platform.screen().pixels().begin())) {
            return false;
        }
        if (track_changes && !spansCover(reference.taken, before, reference.pixels)) {
            return false;
        }
        before.assign(reference.pixels.begin(), reference.pixels.end());
    }
    return true;
}

void BM_Frame(benchmark::State& state, Drawing drawing) {
    RunningProgram running(modeKey(drawing));
    for (auto _ : state) {
        running.program.frame();
    }
    state.SetItemsProcessed(state.iterations());
}

void referenceFrames(benchmark::State& state, Drawing drawing, bool track_changes) {
    if (!referenceMatches(drawing, track_changes)) {
        state.SkipWithError("the reference draws other pixels than the program, or misses "
                            "a change");
        return;
    }
    RunningProgram running(modeKey(drawing));
    ReferenceFrame reference(running.program.state(), track_changes);
    for (auto _ : state) {
        referenceFrame(reference, drawing);
        benchmark::DoNotOptimize(reference.pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ReferenceFrame(benchmark::State& state, Drawing drawing) {
    referenceFrames(state, drawing, false);
}

/// The reference that also keeps the changed rows, as the program must for its back-ends.
void BM_TrackingReferenceFrame(benchmark::State& state, Drawing drawing) {
    referenceFrames(state, drawing, true);
}

/// With --benchmark_repetitions, the fastest repetition too: on a shared machine it is the
/// figure least disturbed by others.
double fastest(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}

#define TIDEPOOL_FRAME_BENCHMARKS(name, drawing)                                                   \
    BENCHMARK_CAPTURE(BM_Frame, name, drawing)->ComputeStatistics("min", fastest);                 \
    BENCHMARK_CAPTURE(BM_ReferenceFrame, name, drawing)->ComputeStatistics("min", fastest);        \
    BENCHMARK_CAPTURE(BM_TrackingReferenceFrame, name, drawing)->ComputeStatistics("min", fastest)
TIDEPOOL_FRAME_BENCHMARKS(Dots, Drawing::dots);
TIDEPOOL_FRAME_BENCHMARKS(Lines, Drawing::lines);
TIDEPOOL_FRAME_BENCHMARKS(ChainedBeams, Drawing::chainedBeams);
TIDEPOOL_FRAME_BENCHMARKS(ZeroBasedBeams, Drawing::zeroBasedBeams);

/// The floor: one whole 640 x 480 frame copied.
void BM_CopyOneFrame(benchmark::State& state) {
    std::vector<std::uint8_t> from(Screen::width_px * Screen::height_px, 9);
    std::vector<std::uint8_t> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(from.size()));
}
BENCHMARK(BM_CopyOneFrame)->ComputeStatistics("min", fastest);

void BM_TableRebuild(benchmark::State& state) {
    RunningProgram running("0");
    for (auto _ : state) {
        running.program.computeWaveTables();
        running.program.computeBeamColours();
    }
}
BENCHMARK(BM_TableRebuild)->ComputeStatistics("min", fastest);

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
