#include "app/outputs.h"

#include "common/quoted.h"
#include "platform/pc/timebase.h"
#include "platform/record/gif_recording.h"
#include "platform/record/output_file.h"
#include "platform/record/screenshots.h"
#include "platform/record/wav_recording.h"
#include "platform/record/wav_writer.h"
#include "waves/beam_colours.h"

#include <array>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace tidepool {

namespace {

/// The shortest the run can last, in ns: --seconds, or the frames at their rate. Wide
/// enough for the most frames the command line takes at the slowest rate.
std::optional<timebase::Int128> shortestRun(const RunOptions& options) {
    if (options.seconds_ns) {
        return *options.seconds_ns;
    }
    if (options.frames && options.fps > 0) {
        return static_cast<timebase::Int128>(*options.frames) * timebase::ns_per_second /
               options.fps;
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
        const auto [earlier, first] = written.emplace(outputEntry(output.path), &output);
        if (!first) {
            return "cannot write " + quote(output.path) + " for " + output.option + ": " +
                   earlier->second->option + " writes that file";
        }
    }
    return recordingLengthProblem(options);
}

std::optional<std::string> recordingLengthProblem(const RunOptions& options) {
    const auto length_ns = shortestRun(options);
    // A length past the clock's range (centuries) is past any format's too.
    if (options.wav && length_ns &&
        (*length_ns > std::numeric_limits<std::int64_t>::max() ||
         WavRecording::samplesIn(static_cast<std::int64_t>(*length_ns)) > max_wav_samples)) {
        return "cannot record " + quote(*options.wav) + ": a WAV file holds at most " +
               std::to_string(max_wav_samples / timebase::sample_rate_hz) + " s";
    }
    return std::nullopt;
}

GifPaletteOrder gifPaletteOrder() {
    // The background they are erased to, and every band colour either rule reaches.
    std::array<std::uint8_t, bandColours + 2> colours{static_cast<std::uint8_t>(eraseColour)};
    for (int band = 0; band <= bandColours; ++band) {
        colours[static_cast<std::size_t>(band) + 1] =
            static_cast<std::uint8_t>(firstBandColour + band);
    }
    return paletteOrderWithFirst(colours);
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
        platform.addRecorder(std::make_unique<GifRecording>(*options.gif, 0, gifPaletteOrder()));
    }
    // The files named on the command line are the run's from the start: a name a person's
    // request gets never takes one, to be replaced by it at the end.
    std::set<std::string> held;
    for (const OutputPath& output : outputPaths(options)) {
        held.insert(outputEntry(output.path));
    }
    platform.addRecorder(std::make_unique<ScreenshotsOnRequest>(std::string(program_name), held));
    platform.addRecorder(std::make_unique<GifRecordingsOnRequest>(
        std::string(program_name), gifPaletteOrder(), std::move(held)));
}

} // namespace tidepool
