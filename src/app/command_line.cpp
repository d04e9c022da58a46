/*
 * Turns the program's arguments into one CommandLine value, and builds the texts printed for
 * --help and --version. The table from optionDocs drives both sides: the parser looks options up
 * in it to learn whether they take a value, and the help prints its rows. Small readers in the
 * unnamed namespace turn a value into a number, a time, keys or a machine, and report failure by
 * their return value; parseCommandLine makes the message from that and stops at the first error.
 * An option with a value therefore needs two things that must agree: a row in the table and a
 * branch in the parser. Nothing here prints or opens a file; programMain acts on the result.
 */
#include "app/command_line.h"

#include "app/key_names.h"
#include "common/quoted.h"
#include "platform/pc/timebase.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>

namespace tidepool {

namespace {

using timebase::ns_per_second;

// Reads a decimal integer that must fill the whole text and lie between lowest and highest, both
// included. from_chars skips no blanks and takes no plus sign, so " 5" and "+5" fail, as does an
// empty text.
std::optional<std::int64_t> wholeNumber(std::string_view text, std::int64_t lowest,
                                        std::int64_t highest) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // An overflow shows in error, and trailing characters show in end: "12x" parses as 12 but
    // stops at the x, so it is refused rather than cut short.
    if (error != std::errc{} || end != text.data() + text.size() || value < lowest ||
        value > highest) {
        return std::nullopt;
    }
    return value;
}

/// Seconds with decimals, to whole nanoseconds: digits with at most one point and an
/// optional exponent ("2", "0.5", "1e3").
std::optional<std::int64_t> seconds(std::string_view text) {
    // Every C++ library in use has strtod; not every one has from_chars for reals.
    const bool plain =
        !text.empty() && text.find_first_not_of("0123456789.eE-") == std::string_view::npos;
    // strtod needs a terminating zero, which a string_view does not promise.
    const std::string copy(text);
    char* end = nullptr;
    // The character check comes first because strtod by itself would also take leading blanks,
    // "inf", "nan" and hexadecimal. When it fails, end stays null, and the test of plain below
    // returns before end is compared.
    const double value = plain ? std::strtod(copy.c_str(), &end) : 0.0;
    // Comparing end with the end of the copy refuses texts strtod reads only in part, such as "1e"
    // or "1.2.3". "1e999" becomes infinity and is refused too. The limit of 1e9 seconds keeps the
    // nanoseconds near 1e18, inside the 64-bit range of about 9.2e18.
    if (!plain || end != copy.c_str() + copy.size() || !std::isfinite(value) || value < 0.0 ||
        value > 1e9) {
        return std::nullopt;
    }
    // Rounds to the nearest nanosecond instead of cutting off, since most decimal fractions have
    // no exact double: "0.5" gives 500000000.
    return static_cast<std::int64_t>(std::llround(value * ns_per_second));
}

// Reads "HH:MM:SS" into nanoseconds since midnight. The length and the colons are checked first,
// so the fixed positions below exist; "1:02:03" is refused for its missing zero and "24:00:00" for
// its hour.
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
    // "01:02:03" gives (1 * 60 + 2) * 60 + 3 = 3723 seconds, then scaled to nanoseconds.
    return ((*hours * 60 + *minutes) * 60 + *secs) * ns_per_second;
}

/// "dos=2.0,memory=90000,cpu=286,fpu=no,graphics=no"
std::optional<std::string> machineDescription(std::string_view text, MachineDescription& machine) {
    // The result is the item that could not be read, or nullopt on success. The machine is changed
    // item by item, so after a failure the items before the bad one are already in it; the caller
    // then returns an error and drops it. Keys not named keep the value they had, and a key given
    // twice takes the later one.
    std::size_t pos = 0;
    // The test is <= so that an empty item at the very end is still seen: after "dos=2.0," pos
    // equals the size, the item is empty and it is refused for having no '='. An empty description
    // is refused the same way.
    while (pos <= text.size()) {
        // Without a further comma, find gives npos; min turns that into the end of the text, and
        // pos then becomes size + 1, which ends the loop.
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
            // Without a point, substr takes the whole value as the major number and the minor is
            // 0: "3" is 3.0. The part after the point is a number of its own, not a decimal
            // fraction, so "2.10" has minor 10. "3." is refused because its minor part is empty.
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
            // The upper limit of 1 << 30 bytes also makes the narrowing to 32 bits below lossless.
            const auto bytes = wholeNumber(value, 0, 1 << 30);
            if (!bytes) {
                return std::string(item);
            }
            machine.free_memory_bytes = static_cast<std::int32_t>(*bytes);
        } else if (key == "cpu") {
            // Built once, on first use. The names must match exactly, so "80286" is refused where
            // "286" is accepted.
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

// Turns the two outcomes of parseKeyNames into an optional: on failure the result is empty and bad
// holds the name for the message; on success bad is left as it was.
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
    // Splits at the first colon only, so the rest may hold colons of its own: "5:a:b.png" gives
    // frame 5 and "a:b.png". The rest may also be empty, which the caller has to refuse if it
    // matters.
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    // The 64-bit type is needed for the shift itself, as 1 << 40 does not fit an int. --frames has
    // the same upper limit.
    const auto frame = wholeNumber(text.substr(0, colon), 1, std::int64_t{1} << 40);
    if (!frame) {
        return std::nullopt;
    }
    // The second part is a view into the argument, so it must be copied to outlive it.
    return std::pair{*frame, text.substr(colon + 1)};
}

/// "HH:MM:SS" for a time of day.
std::string clockText(std::int64_t ns_since_midnight) {
    // A fraction of a second is dropped.
    const std::int64_t secs = ns_since_midnight / ns_per_second;
    std::string text;
    // For 3723 seconds the parts are 1, 62 % 60 = 2 and 3, giving "01:02:03". Hours are not
    // wrapped at 24, since the input is less than a day.
    for (const std::int64_t part : {secs / 3600, secs / 60 % 60, secs % 60}) {
        if (!text.empty()) {
            text += ':';
        }
        if (part < 10) {
            text += '0';
        }
        text += std::to_string(part);
    }
    return text;
}

} // namespace

// The defaults quoted in the help are taken from a default-made RunOptions, so they follow when a
// default changes. An empty argument makes a row a flag; a flag needs the setting it turns on,
// except --help and --version, which the parser knows by name. A row with an argument needs a
// branch in parseCommandLine, or using it is refused.
std::vector<OptionDoc> optionDocs() {
    const RunOptions defaults;
    return {
        {"--headless", "", "run without a window or sound device, on virtual time",
         &RunOptions::headless},
        {"--type", "KEYS", "keys typed before the program starts (repeatable)"},
        {"--type-at", "N:KEYS",
         "keys typed just before frame N of the waves\n(the first frame is 1; repeatable)"},
        {"--frames", "N", "end after frame N has been drawn (default: never)"},
        {"--seconds", "S", "end after S seconds, decimals allowed\n(default: never)"},
        {"--screenshot", "PATH", "write the screen as a PNG when the run ends"},
        {"--shot-at", "N:PATH", "write the screen as a PNG after frame N (repeatable)"},
        {"--wav", "PATH", "record the speaker as a 48 kHz 16-bit mono WAV file"},
        {"--gif", "PATH", "record the pictures shown, title screen included,\nas an animated GIF"},
        {"--fps", "N",
         "frames per second, 0 runs unpaced (default " + std::to_string(defaults.fps) + ")"},
        {"--clock", "HH:MM:SS",
         "time of day at which a --headless run starts\n(default " +
             clockText(defaults.clock_start_ns) + ")"},
        {"--speaker", "raw|filtered",
         "the plain square wave, or a small speaker's sound\n(default " +
             std::string(defaults.speaker_raw ? "raw" : "filtered") + ")"},
        {"--volume", "0..100",
         "loudness of the speaker (default " + std::to_string(defaults.volume) + ")"},
        {"--mute", "", "no sound", &RunOptions::mute},
        {"--scale", "sharp|crisp",
         "the window's picture as large as fits, smoothed, or\nby whole factors only (default " +
             std::string(scaleModeName(defaults.scale)) + ")"},
        {"--machine", "SPEC",
         "describe an older PC for the start-up checks, e.g.\n"
         "dos=2.0,memory=90000,cpu=286,fpu=no,graphics=no\n"
         "(default: a PC that passes every check)"},
        {"--version", "", "show the name and version, and end"},
        {"--help", "", "show this text, and end (also -h)"},
    };
}

namespace {

/// The options with their arguments and meanings, in two columns.
std::string optionsText() {
    // Wide enough for the longest entry, "  --speaker raw|filtered", which takes 24 characters. A
    // longer one pushes only its own first line to the right.
    constexpr std::size_t meaning_column = 26;
    std::string text;
    for (const OptionDoc& doc : optionDocs()) {
        std::string line = "  ";
        line += doc.name;
        if (!doc.argument.empty()) {
            line += ' ';
            line += doc.argument;
        }
        std::string_view meaning = doc.meaning;
        for (;;) {
            const std::size_t end = meaning.find('\n');
            // Pads to the column, but adds at least one blank so that a long entry never touches
            // its meaning: "  --fps N" grows from 9 characters to 26. On further lines the string
            // starts empty and becomes 26 blanks.
            line.resize(std::max(line.size() + 1, meaning_column), ' ');
            text += line + std::string(meaning.substr(0, end)) + "\n";
            if (end == std::string_view::npos) {
                break;
            }
            // Moves only the view past the line break; the text in the row stays whole.
            meaning.remove_prefix(end + 1);
            line.clear();
        }
    }
    return text;
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string_view>& args) {
    return parseCommandLine(args, optionDocs());
}

// Reads from left to right and returns the first error, dropping what was read so far. For single
// settings such as --frames, --fps or --volume the last one given wins, while --type and --type-at
// add up, and a second --screenshot, --wav or --gif is an error.
CommandLine parseCommandLine(const std::vector<std::string_view>& args,
                             const std::vector<OptionDoc>& docs) {
    RunOptions options;
    // --help and --version answer once the whole line is read: a bad option anywhere on it
    // is an error, whichever side of them it stands. The first of them asked for is shown.
    std::optional<CommandLine> asked;
    const auto bad = [](std::string message) { return CommandLineError{std::move(message)}; };
    for (std::size_t i = 0; i < args.size(); ++i) {
        // The short form is replaced at once, so the rest of the loop deals with one name only.
        std::string_view option = args[i] == "-h" ? std::string_view("--help") : args[i];
        std::optional<std::string_view> attached; // the value after '=' in --name=value
        // Splits at the first '=' only, so "--machine=cpu=286" gives the value "cpu=286". An
        // optional keeps "--wav=", a value that is empty, apart from "--wav", whose value is the
        // next argument.
        if (option.starts_with("--")) {
            if (const std::size_t equals = option.find('='); equals != std::string_view::npos) {
                attached = option.substr(equals + 1);
                option = option.substr(0, equals);
            }
        }
        const auto doc = std::find_if(docs.begin(), docs.end(),
                                      [&](const OptionDoc& known) { return known.name == option; });
        if (doc == docs.end()) {
            return bad("unknown option " + quote(option) + " (try --help)");
        }
        if (doc->argument.empty()) {
            // Tests whether a value was attached, not whether it has text, so "--mute=" is refused
            // as well.
            if (attached) {
                return bad("option " + std::string(option) + " takes no value");
            }
            if (option == "--help" || option == "--version") {
                if (!asked) {
                    asked = option == "--help" ? CommandLine(ShowHelp{}) : ShowVersion{};
                }
                // Reading goes on, so that errors further along the line are still found.
                continue;
            }
            // A flag from the caller's own table may have no setting to turn on; refusing it here
            // also keeps the null member pointer below from being used.
            if (doc->sets == nullptr) {
                return bad("option " + std::string(option) + " is not read by this program");
            }
            // Writes through the row's member pointer: for --headless this sets options.headless.
            // Flags can only be turned on, so repeating one changes nothing.
            options.*(doc->sets) = true;
            continue;
        }
        if (!attached && i + 1 >= args.size()) {
            return bad("option " + std::string(option) + " needs a value");
        }
        // Without '=', the next argument is taken whatever it looks like, and ++i keeps the loop
        // from reading it again as an option: "--wav --mute" names a file "--mute" and leaves the
        // sound on.
        const std::string_view value = attached ? *attached : args[++i];
        const auto bad_value = [&](std::string_view what) {
            return bad("bad " + std::string(what) + " " + quote(value) + " for " +
                       std::string(option));
        };
        std::string bad_key;
        if (option == "--type") {
            auto typed = keys(value, bad_key);
            if (!typed) {
                return bad("unknown key name " + quote(bad_key) + " in --type");
            }
            // Appended, so the keys of several --type options are typed in the order given.
            options.typed.insert(options.typed.end(), typed->begin(), typed->end());
        } else if (option == "--type-at") {
            const auto at = atFrame(value);
            if (!at) {
                // Covers both a missing colon and a frame out of range; the message quotes the
                // whole value.
                return bad_value("frame number");
            }
            auto typed = keys(at->second, bad_key);
            if (!typed) {
                return bad("unknown key name " + quote(bad_key) + " in --type-at");
            }
            // Frames named for the first time start with an empty list, and later ones add to it:
            // "5:a" and then "5:b" give a and b before frame 5.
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
        } else if (option == "--screenshot" || option == "--wav" || option == "--gif") {
            // An empty path comes from "--wav=" or from an empty argument.
            if (value.empty()) {
                return bad_value("path");
            }
            // A reference to the chosen setting, so that the check for a repeat and the assignment
            // below serve all three options.
            auto& path = option == "--wav"   ? options.wav
                         : option == "--gif" ? options.gif
                                             : options.screenshot;
            // The second would silently take the place of the first, and one file be lost.
            if (path) {
                return bad("option " + std::string(option) + " given twice (" + quote(*path) +
                           ", then " + quote(value) + "): a run writes one such file");
            }
            path = std::string(value);
        } else if (option == "--shot-at") {
            const auto at = atFrame(value);
            // atFrame lets an empty rest through, so "5:" has to be caught here.
            if (!at || at->second.empty()) {
                return bad_value("frame and path");
            }
            options.shots_at.emplace(at->first, std::string(at->second));
        } else if (option == "--fps") {
            // 0 is a valid rate and means an unpaced run, so code that divides by the rate must
            // test for it first, as shortestRun does.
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
            // A result here means failure, unlike with the other readers. The description is laid
            // over what options.machine already holds, so "--machine cpu=286 --machine fpu=no"
            // sets both.
            if (const auto item = machineDescription(value, options.machine)) {
                return bad("bad machine description " + quote(*item) + " for --machine");
            }
        } else if (option == "--speaker") {
            if (value != "raw" && value != "filtered") {
                return bad_value("speaker");
            }
            options.speaker_raw = value == "raw";
        } else if (option == "--scale") {
            const auto mode = scaleModeNamed(value);
            if (!mode) {
                return bad_value("scaling");
            }
            options.scale = *mode;
        } else if (option == "--volume") {
            const auto volume = wholeNumber(value, 0, 100);
            if (!volume) {
                return bad_value("volume");
            }
            options.volume = static_cast<int>(*volume);
        } else {
            // Reached by an option that is in the table with an argument but has no branch above.
            return bad("option " + std::string(option) + " is not read by this program");
        }
    }
    // Only now is the whole line known to be good. The other options read are dropped.
    if (asked) {
        return *asked;
    }
    return options;
}

// The program name goes into the usage line and the two file name patterns, and the handling of
// Ctrl+Break picks one wording. The limits, keys, paces and exit statuses in the text are typed
// in, not derived, so they must be changed by hand with the code they describe. One is the 44739 s
// of a WAV file, which recordingLengthProblem works out from max_wav_samples and the sample rate.
std::string usageText(std::string_view program_name, BreakHandling break_handling) {
    const std::string name(program_name);
    const std::string ctrl_break = break_handling == BreakHandling::immediate
                                       ? "stop at once with \"*Break*\""
                                       : "quit at the next key";
    return "Usage: " + name +
           " [options]\n"
           "Two sine waves travel across the screen; their sum is drawn as dots, a line or\n"
           "coloured beams. Change the wavelengths and the beam width and watch the pattern.\n"
           "\n"
           "Options (a value follows as the next argument or after '=': --frames=3):\n" +
           optionsText() +
           "\n"
           "KEYS are key names separated by blanks: a printable character stands for\n"
           "itself (3 + a); space enter esc tab backspace up down left right home end\n"
           "pgup pgdn ins del f1..f12; the prefixes alt+ ctrl+ shift+; and ctrl+break.\n"
           "\n"
           "In --headless a run with nothing to end it stops after 600 s of virtual time;\n"
           "one given --frames stops after 600 s without a frame. Unpaced frames (--fps 0)\n"
           "take no virtual time: --seconds and the 600 s count each as 1/60 s, and the\n"
           "title screen not at all.\n"
           "Every output path is checked before the run, and that no two outputs, or an\n"
           "output and the program, are one file. A file is replaced only whole, keeping\n"
           "its permissions; an output that fails stops alone and the run goes on.\n"
           "--help and --version answer only a command line without a bad option.\n"
           "A --wav recording holds at most 44739 s (12 h 25 min): a longer --seconds is\n"
           "refused, and an open-ended run records up to there and says so.\n"
           "\n"
           "Keys of the program:\n"
           "  any key                 at the title screen: start the waves\n"
           "  0 1 2 3                 draw dots, lines, chained beams, zero-based beams\n"
           "                          (any key that is not a command draws dots)\n"
           "  Up / Down               wave 1 10 % longer / shorter\n"
           "  Right / Left            wave 2 10 % longer / shorter\n"
           "  + / -                   beams 10 % wider / narrower (5 to 55 columns)\n"
           "  ENTER                   back to the start values\n"
           "  SPACE                   quit\n"
           "  Ctrl+Break              " +
           ctrl_break +
           "\n"
           "\n"
           "Keys the window keeps for itself:\n"
           "  Alt+Enter               fullscreen on and off\n"
           "  Pause                   hold the picture until the next key, which is dropped\n"
           "  PrintScreen, Ctrl+F5    save the screen as a PNG in the current folder,\n"
           "                          named " +
           name +
           "-YYYYMMDD-HHMMSS.png\n"
           "  Ctrl+Shift+F5           start or stop recording the window as a GIF in the\n"
           "  (or Ctrl+Alt+F5)        current folder, named " +
           name +
           "-YYYYMMDD-HHMMSS.gif\n"
           "                          (a name taken gets -2, -3, ... before its extension)\n"
           "  Ctrl+F11 / Ctrl+F12     a slower / faster pace: 1, 2, 3, 5, 10, 15, 20, 30,\n"
           "                          45, 60, 90, 120, 240 or 480 frames a second\n"
           "  Ctrl+Shift+F9           sharp or crisp scaling (see --scale)\n"
           "The window's title is the readout: the wavelengths, the beam width, the drawing\n"
           "and the pace.\n"
           "In the terminal that started the window, Ctrl+C acts as Ctrl+Break and a second\n"
           "Ctrl+C ends the program at once; in the window Ctrl+C is an ordinary key.\n"
           "\n"
           "Exit status:\n"
           "  0  the program ended: SPACE, Ctrl+Break, the window closed, a run limit\n"
           "     reached, SIGTERM or SIGHUP (with --headless SIGINT too)\n"
           "  1  an output or standard output could not be written, the display was lost,\n"
           "     this build has no window, or an internal failure\n"
           "  2  a bad command line, or an output that cannot be written (nothing ran)\n"
           "  3  a start-up check refused the machine (its message is written)\n"
           "  4  the graphics mode could not be had, e.g. no display (the error report is\n"
           "     written; try --headless)\n";
}

// Ends with a line break of its own, because programMain prints the text as it is.
std::string versionText(std::string_view program_name) {
    return std::string(program_name) + " " + TIDEPOOL_VERSION + "\n";
}

} // namespace tidepool
