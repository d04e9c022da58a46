/*
 * Checks the files a run is asked to write and sets up their recorders. outputPaths gathers the
 * requested paths, outputsProblem tests them and the length of a WAV recording, and addOutputs
 * hands the platform the recorders. addOutputs checks nothing itself, so outputsProblem has to be
 * asked first.
 */
#include "app/outputs.h"

#include "common/quoted.h"
#include "platform/record/gif_recording.h"
#include "platform/record/output_file.h"
#include "platform/record/screenshots.h"
#include "platform/record/wav_recording.h"
#include "platform/record/wav_writer.h"

#include <map>
#include <memory>
#include <string>

namespace tidepool {

namespace {

/// The shortest the run can last: --seconds, or the frames at their rate.
std::optional<std::int64_t> shortestRun(const RunOptions& options) {
    if (options.seconds_ns) {
        return options.seconds_ns;
    }
    // Unpaced frames, at a rate of 0, give no length in time, and the test keeps 0 from being the
    // divisor.
    if (options.frames && options.fps > 0) {
        return *options.frames * timebase::ns_per_second / options.fps;
    }
    return std::nullopt;
}

} // namespace

// The order here decides which of two clashing options outputsProblem names as the earlier one.
std::vector<OutputPath> outputPaths(const RunOptions& options) {
    std::vector<OutputPath> paths;
    if (options.screenshot) {
        paths.push_back({"--screenshot", *options.screenshot});
    }
    for (const auto& [frame, path] : options.shots_at) {
        paths.push_back({"--shot-at " + std::to_string(frame), path});
    }
    if (options.wav) {
        paths.push_back({"--wav", *options.wav});
    }
    if (options.gif) {
        paths.push_back({"--gif", *options.gif});
    }
    return paths;
}

std::optional<std::string> outputsProblem(const RunOptions& options) {
    const std::vector<OutputPath> outputs = outputPaths(options);
    // Each path's entry is found once: a run may take thousands of shots.
    std::map<std::string, const OutputPath*> written; // by the entry each writes
    for (const OutputPath& output : outputs) {
        if (auto problem = outputPathProblem(output.path)) {
            return problem;
        }
        if (isThisProgram(output.path)) {
            return "cannot write " + quote(output.path) + ": it is this program";
        }
        // emplace leaves an existing entry alone, so earlier is then the first output on that file
        // and the message can name both options. The stored pointers stay valid because outputs
        // does not change.
        const auto [earlier, first] = written.emplace(outputEntry(output.path), &output);
        if (!first) {
            return "cannot write " + quote(output.path) + " for " + output.option + ": " +
                   earlier->second->option + " writes that file";
        }
    }
    // A run without a length set by its options passes, as there is nothing to hold against the
    // limit.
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
    for (const auto& [frame, path] : options.shots_at) {
        platform.addRecorder(std::make_unique<ScreenshotAtFrame>(frame, path));
    }
    if (options.wav) {
        platform.addRecorder(
            std::make_unique<WavRecording>(*options.wav, std::string(program_name)));
    }
    if (options.gif) {
        platform.addRecorder(std::make_unique<GifRecording>(*options.gif));
    }
    // These two are added for every run, whatever the options, and take the program's name instead
    // of a path.
    platform.addRecorder(std::make_unique<ScreenshotsOnRequest>(std::string(program_name)));
    platform.addRecorder(std::make_unique<GifRecordingsOnRequest>(std::string(program_name)));
}

} // namespace tidepool
