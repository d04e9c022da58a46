#pragma once

#include "platform/platform_base.h"
#include "platform/record/gif_frame_encoder.h"
#include "platform/run_options.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tidepool {

/// A file the options ask to be written, and the option that asks for it ("--wav",
/// "--shot-at 5").
struct OutputPath {
    std::string option;
    std::string path;
};

/// Every file the options ask to be written. A new output option adds its path here, and
/// the check before the run covers it.
std::vector<OutputPath> outputPaths(const RunOptions& options);

/// Why the run must not start for its outputs: a path that cannot take its file, two
/// outputs on one file (the one written last would replace the other), an output that is
/// the program itself, or a recording longer than its format can hold. One line; nullopt
/// when every output can be written. Touches nothing that is there.
std::optional<std::string> outputsProblem(const RunOptions& options);
/// The part of outputsProblem that looks at no file: a recording longer than its format
/// can hold, for any lengths the command line takes.
std::optional<std::string> recordingLengthProblem(const RunOptions& options);

/// The order of the palette of the programs' GIF recordings: the waves' colours first, so
/// that the frames of the dots and the lines, which use no others, need the narrowest codes.
GifPaletteOrder gifPaletteOrder();

/// Gives the platform a recorder for every output the options ask for, in the order they
/// are written at the end of the run, and those for the screenshots and recordings a person
/// asks for.
void addOutputs(PlatformBase& platform, const RunOptions& options, std::string_view program_name);

} // namespace tidepool
