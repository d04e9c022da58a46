// What recording a frame of the waves into a GIF costs: the frames of a running program at
// 60 a second of virtual time, shown with and without a GIF recording; the difference is
// the recording's share of a frame.

#include "app/outputs.h"
#include "platform/record/gif_recording.h"
#include "platform/recorder.h"

#include "running_program.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace tidepool {
namespace {

/// Hands the pictures on to the recording that runs now, which the benchmark replaces now
/// and then so that the file stays small.
class Forward final : public Recorder {
public:
    void pictureShown(const Screen& screen, const ChangedRows& changes,
                      std::int64_t moment_ns) override {
        last_moment_ns = moment_ns;
        if (target != nullptr) {
            target->pictureShown(screen, changes, moment_ns);
        }
    }
    GifRecording* target = nullptr;
    std::int64_t last_moment_ns = 0;
};

/// A new recording after this many frames (10 s at 60 a second).
constexpr std::int64_t frames_per_file = 600;

void framesAt60(benchmark::State& state, std::string_view mode, bool record) {
    RunOptions options;
    options.fps = 60;
    RunningProgram running(mode, options);
    auto forward = std::make_unique<Forward>();
    Forward& to = *forward;
    running.platform.addRecorder(std::move(forward));
    const std::string path =
        (std::filesystem::temp_directory_path() / "tidepool-gif-bench.gif").string();
    std::unique_ptr<GifRecording> recording;
    std::int64_t frames = 0;
    for (auto _ : state) {
        if (record && frames++ % frames_per_file == 0) {
            state.PauseTiming();
            to.target = nullptr;
            recording = std::make_unique<GifRecording>(path, to.last_moment_ns, gifPaletteOrder());
            to.target = recording.get();
            state.ResumeTiming();
        }
        running.program.frame();
    }
    state.SetItemsProcessed(state.iterations());
    to.target = nullptr;
    recording.reset(); // dropped unfinished: nothing is left behind
}

void BM_FrameAt60(benchmark::State& state, std::string_view mode) {
    framesAt60(state, mode, false);
}

void BM_GifRecordedFrame(benchmark::State& state, std::string_view mode) {
    framesAt60(state, mode, true);
}

double fastest(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}

#define TIDEPOOL_GIF_BENCHMARKS(name, mode)                                                        \
    BENCHMARK_CAPTURE(BM_FrameAt60, name, mode)->ComputeStatistics("min", fastest);                \
    BENCHMARK_CAPTURE(BM_GifRecordedFrame, name, mode)->ComputeStatistics("min", fastest)
TIDEPOOL_GIF_BENCHMARKS(Dots, "0");
TIDEPOOL_GIF_BENCHMARKS(Lines, "1");
TIDEPOOL_GIF_BENCHMARKS(ChainedBeams, "2");
TIDEPOOL_GIF_BENCHMARKS(ZeroBasedBeams, "3");

} // namespace
} // namespace tidepool
