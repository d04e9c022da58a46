#include "app/command_line.h"

#include "app/key_names.h"
#include "platform/pc/timebase.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

namespace tidepool {

namespace {

using timebase::ns_per_second;

std::optional<std::int64_t> wholeNumber(std::string_view text, std::int64_t lowest,
                                        std::int64_t highest) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < lowest ||
        value > highest) {
        return std::nullopt;
    }
    return value;
}

/// Seconds with decimals, to whole nanoseconds.
std::optional<std::int64_t> seconds(std::string_view text) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value) ||
        value < 0.0 || value > 1e9) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(std::llround(value * ns_per_second));
}

std::optional<std::int64_t> clockTime(std::string_view text) {
    if (text.size() != 8 || text[2] != ':' || text[5] != ':') {
        return std::nullopt;
    }
    const auto hours = wholeNumber(text.substr(0, 2), 0, 23);
    const auto minutes = wholeNumber(text.substr(3, 2), 0, 59);
    const auto secs = wholeNumber(text.substr(6, 2), 0, 59);
    if (!hours || !minutes || !secs) {
        return std::nullopt;
    }
    return ((*hours * 60 + *minutes) * 60 + *secs) * ns_per_second;
}

/// "dos=2.0,memory=90000,cpu=286,fpu=no,graphics=no"
std::optional<std::string> machineDescription(std::string_view text, MachineDescription& machine) {
    std::size_t pos = 0;
    while (pos <= text.size()) {
        const std::size_t comma = std::min(text.find(',', pos), text.size());
        const std::string_view item = text.substr(pos, comma - pos);
        pos = comma + 1;
        const std::size_t equals = item.find('=');
        if (equals == std::string_view::npos) {
            return std::string(item);
        }
        const std::string_view key = item.substr(0, equals);
        const std::string_view value = item.substr(equals + 1);
        if (key == "dos") {
            const std::size_t dot = value.find('.');
            const auto major = wholeNumber(value.substr(0, dot), 1, 99);
            const auto minor = dot == std::string_view::npos
                                   ? std::optional<std::int64_t>(0)
                                   : wholeNumber(value.substr(dot + 1), 0, 99);
            if (!major || !minor) {
                return std::string(item);
            }
            machine.dos_major = static_cast<int>(*major);
            machine.dos_minor = static_cast<int>(*minor);
        } else if (key == "memory") {
            const auto bytes = wholeNumber(value, 0, 1 << 30);
            if (!bytes) {
                return std::string(item);
            }
            machine.free_memory_bytes = static_cast<std::int32_t>(*bytes);
        } else if (key == "cpu") {
            static const std::map<std::string_view, Processor> processors{
                {"8086", Processor::i8086},
                {"286", Processor::i80286},
                {"386", Processor::i80386},
                {"486", Processor::i80486}};
            const auto found = processors.find(value);
            if (found == processors.end()) {
                return std::string(item);
            }
            machine.processor = found->second;
        } else if (key == "fpu" || key == "graphics") {
            if (value != "yes" && value != "no") {
                return std::string(item);
            }
            (key == "fpu" ? machine.coprocessor : machine.graphics_mode) = value == "yes";
        } else {
            return std::string(item);
        }
    }
    return std::nullopt;
}

std::optional<std::vector<KeyPress>> keys(std::string_view text, std::string& bad) {
    auto parsed = parseKeyNames(text);
    if (auto* error = std::get_if<BadKeyName>(&parsed)) {
        bad = error->name;
        return std::nullopt;
    }
    return std::get<std::vector<KeyPress>>(std::move(parsed));
}

/// Splits "N:REST" with N a frame number of at least 1.
std::optional<std::pair<std::int64_t, std::string_view>> atFrame(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    const auto frame = wholeNumber(text.substr(0, colon), 1, std::int64_t{1} << 40);
    if (!frame) {
        return std::nullopt;
    }
    return std::pair{*frame, text.substr(colon + 1)};
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string_view>& args) {
    RunOptions options;
    const auto bad = [](std::string message) { return CommandLineError{std::move(message)}; };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view option = args[i];
        if (option == "--help" || option == "-h") {
            return ShowHelp{};
        }
        if (option == "--headless") {
            options.headless = true;
            continue;
        }
        if (option == "--mute") {
            options.mute = true;
            continue;
        }
        static const std::vector<std::string_view> with_value{
            "--type", "--type-at", "--frames", "--seconds", "--screenshot", "--shot-at",
            "--wav",  "--fps",     "--clock",  "--machine", "--speaker",    "--volume"};
        if (std::find(with_value.begin(), with_value.end(), option) == with_value.end()) {
            return bad("unknown option '" + std::string(option) + "' (try --help)");
        }
        if (i + 1 >= args.size()) {
            return bad("option " + std::string(option) + " needs a value");
        }
        const std::string_view value = args[++i];
        const auto bad_value = [&](std::string_view what) {
            return bad("bad " + std::string(what) + " '" + std::string(value) + "' for " +
                       std::string(option));
        };
        std::string bad_key;
        if (option == "--type") {
            auto typed = keys(value, bad_key);
            if (!typed) {
                return bad("unknown key name '" + bad_key + "' in --type");
            }
            options.typed.insert(options.typed.end(), typed->begin(), typed->end());
        } else if (option == "--type-at") {
            const auto at = atFrame(value);
            if (!at) {
                return bad_value("frame number");
            }
            auto typed = keys(at->second, bad_key);
            if (!typed) {
                return bad("unknown key name '" + bad_key + "' in --type-at");
            }
            auto& slot = options.typed_at[at->first];
            slot.insert(slot.end(), typed->begin(), typed->end());
        } else if (option == "--frames") {
            const auto frames = wholeNumber(value, 1, std::int64_t{1} << 40);
            if (!frames) {
                return bad_value("number of frames");
            }
            options.frames = *frames;
        } else if (option == "--seconds") {
            const auto ns = seconds(value);
            if (!ns) {
                return bad_value("number of seconds");
            }
            options.seconds_ns = *ns;
        } else if (option == "--screenshot" || option == "--wav") {
            if (value.empty()) {
                return bad_value("path");
            }
            (option == "--wav" ? options.wav : options.screenshot) = std::string(value);
        } else if (option == "--shot-at") {
            const auto at = atFrame(value);
            if (!at || at->second.empty()) {
                return bad_value("frame and path");
            }
            options.shots_at.emplace(at->first, std::string(at->second));
        } else if (option == "--fps") {
            const auto fps = wholeNumber(value, 0, 1000);
            if (!fps) {
                return bad_value("frame rate");
            }
            options.fps = static_cast<int>(*fps);
        } else if (option == "--clock") {
            const auto start = clockTime(value);
            if (!start) {
                return bad_value("time of day");
            }
            options.clock_start_ns = *start;
        } else if (option == "--machine") {
            if (const auto item = machineDescription(value, options.machine)) {
                return bad("bad machine description '" + *item + "' for --machine");
            }
        } else if (option == "--speaker") {
            if (value != "raw" && value != "filtered") {
                return bad_value("speaker");
            }
            options.speaker_raw = value == "raw";
        } else if (option == "--volume") {
            const auto volume = wholeNumber(value, 0, 100);
            if (!volume) {
                return bad_value("volume");
            }
            options.volume = static_cast<int>(*volume);
        }
    }
    return options;
}

std::string usageText(std::string_view program_name) {
    std::string name(program_name);
    return "Usage: " + name +
           " [options]\n"
           "Two sine waves travel across the screen; their sum is drawn as dots, a line or\n"
           "coloured beams. Keys: arrows change the wavelengths, + and - the beam width,\n"
           "0 to 3 the drawing, ENTER resets, SPACE quits.\n"
           "\n"
           "Options:\n"
           "  --headless            run without a window or sound device, on virtual time\n"
           "  --type KEYS           keys typed ahead before the program starts\n"
           "  --type-at N:KEYS      keys typed just before frame N of the waves (from 1)\n"
           "  --frames N            end after frame N has been drawn\n"
           "  --seconds S           end after S seconds (decimals allowed)\n"
           "  --screenshot PATH     write the screen as a PNG when the run ends\n"
           "  --shot-at N:PATH      write the screen as a PNG after frame N (repeatable)\n"
           "  --wav PATH            record the speaker as a 48 kHz 16-bit mono WAV file\n"
           "  --fps N               frames per second (default 60; 0 runs unpaced)\n"
           "  --clock HH:MM:SS      time of day at which a --headless run starts (12:00:00)\n"
           "  --speaker raw|filtered  the plain square wave, or a small speaker's sound\n"
           "  --volume 0..100       loudness of the speaker (default 100)\n"
           "  --mute                no sound\n"
           "  --machine SPEC        describe an older PC for the start-up checks, e.g.\n"
           "                        dos=2.0,memory=90000,cpu=286,fpu=no,graphics=no\n"
           "  --help                show this text\n"
           "\n"
           "KEYS are key names separated by blanks: a printable character stands for\n"
           "itself (3 + a); space enter esc tab backspace up down left right home end\n"
           "pgup pgdn ins del f1..f12; the prefixes alt+ ctrl+ shift+; and ctrl+break.\n"
           "In --headless a run with nothing to end it stops after 600 s of virtual time.\n";
}

} // namespace tidepool
