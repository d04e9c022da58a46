// The command line and the key names, from any bytes: the input split at NUL bytes is the
// program's argument list, and the whole input is a text of key names.

#include "app/command_line.h"
#include "app/key_names.h"
#include "app/outputs.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

using tidepool::fuzzing::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    std::vector<std::string_view> args;
    for (std::size_t pos = 0; pos <= input.size();) {
        const std::size_t end = std::min(input.find('\0', pos), input.size());
        args.push_back(input.substr(pos, end - pos));
        pos = end + 1;
    }
    const tidepool::CommandLine parsed = tidepool::parseCommandLine(args);
    if (const auto* error = std::get_if<tidepool::CommandLineError>(&parsed)) {
        require(!error->message.empty(), "a refused command line says why");
    } else if (const auto* options = std::get_if<tidepool::RunOptions>(&parsed)) {
        require(options->fps >= 0 && options->fps <= 1000, "--fps within 0..1000");
        require(options->volume >= 0 && options->volume <= 100, "--volume within 0..100");
        for (const auto& [frame, keys] : options->typed_at) {
            require(frame >= 1, "--type-at names a frame from 1 on");
        }
        // The lengths the options give, worked out for the check before the run: the
        // sanitizer catches any of its sums that overflows.
        const auto too_long = tidepool::recordingLengthProblem(*options);
        require(!too_long || options->wav, "only a recording is too long for its format");
    }

    const auto keys = tidepool::parseKeyNames(input);
    if (const auto* bad = std::get_if<tidepool::BadKeyName>(&keys)) {
        require(!bad->name.empty() && input.find(bad->name) != std::string_view::npos,
                "a bad key name is one of the input's names");
    } else {
        for (const tidepool::KeyPress& key : std::get<std::vector<tidepool::KeyPress>>(keys)) {
            require(key.ctrl_break || (!key.key.empty() && key.key.size() <= 2),
                    "a key is Ctrl+Break or a key string of one or two characters");
        }
    }
    return 0;
}
