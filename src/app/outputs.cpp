#include "app/outputs.h"

#include "common/quoted.h"
#include "platform/record/gif_recording.h"
#include "platform/record/output_file.h"
#include "platform/record/screenshots.h"
#include "platform/record/wav_recording.h"
#include "platform/record/wav_writer.h"

#include <memory>
#include <string>

namespace tidepool {

namespace {

/// The shortest the run can last: --seconds, or the frames at their rate.
std::optional<std::int64_t> shortestRun(const RunOptions& options) {
    if (options.seconds_ns) {
        return options.seconds_ns;
    }
    if (options.frames && options.fps > 0) {
        return *options.frames * timebase::ns_per_second / options.fps;
    }
    return std::nullopt;
}

} // namespace

std::vector<std::string> outputPaths(const RunOptions& options) {
    std::vector<std::string> paths;
    if (options.screenshot) {
        paths.push_back(*options.screenshot);
    }
    for (const auto& [frame, path] : options.shots_at) {
        paths.push_back(path);
    }
    if (options.wav) {
        paths.push_back(*options.wav);
    }
    if (options.gif) {
        paths.push_back(*options.gif);
    }
    return paths;
}

std::optional<std::string> outputsProblem(const RunOptions& options) {
    for (const std::string& path : outputPaths(options)) {
        if (auto problem = outputPathProblem(path)) {
            return problem;
        }
    }
    const auto length = shortestRun(options);
    if (options.wav && length && WavRecording::samplesIn(*length) > max_wav_samples) {
        return "cannot record " + quote(*options.wav) + ": a WAV file holds at most " +
               std::to_string(max_wav_samples / timebase::sample_rate_hz) + " s";
    }
    return std::nullopt;
}

void addOutputs(PlatformBase& platform, const RunOptions& options, std::string_view program_name) {
    if (options.screenshot) {
        platform.addRecorder(std::make_unique<ScreenshotAtEnd>(*options.screenshot));
    }
    if (!options.shots_at.empty()) {
        platform.addRecorder(std::make_unique<ScreenshotsAtFrames>(options.shots_at));
    }
    if (options.wav) {
        platform.addRecorder(
            std::make_unique<WavRecording>(*options.wav, std::string(program_name)));
    }
    if (options.gif) {
        platform.addRecorder(std::make_unique<GifRecording>(*options.gif));
    }
    platform.addRecorder(std::make_unique<ScreenshotsOnRequest>(std::string(program_name)));
    platform.addRecorder(std::make_unique<GifRecordingsOnRequest>(std::string(program_name)));
}

} // namespace tidepool
