// The command line of both programs: help, version, both forms of a value, bad options,
// key names.

#include "app/command_line.h"
#include "app/key_names.h"
#include "common/quoted.h"
#include "platform/exit_status.h"
#include "support/files_and_processes.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

namespace tidepool::testing {
namespace {

using namespace std::string_literals;

/// Every option that takes a value, with a value that differs from its default.
const std::vector<std::pair<std::string, std::string>> options_with_values{
    {"--type", "x 3"},
    {"--type-at", "5:+ -"},
    {"--frames", "7"},
    {"--seconds", "1.5"},
    {"--screenshot", "a=b.png"},
    {"--shot-at", "3:c.png"},
    {"--wav", "d.wav"},
    {"--gif", "e.gif"},
    {"--fps", "30"},
    {"--clock", "08:30:00"},
    {"--speaker", "raw"},
    {"--volume", "40"},
    {"--scale", "crisp"},
    {"--machine", "dos=2.0,fpu=no"},
};
// The options that take no value. Together with the names in options_with_values they make up the
// list that the help text is searched for, so a new option belongs in one of the two.
const std::vector<std::string> flags{"--headless", "--mute", "--version", "--help"};

// Runs both real programs and reads what they print, so the text is checked as a user gets it. The
// first loop looks for wanted pieces and checks the line width; the second reads the exit status
// section back into numbers.
TEST(CommandLine, HelpListsEveryOptionTheKeysAndTheExitStatuses) {
    for (const char* binary : {TIDEPOOL_BIN, TIDEPOOL2_BIN}) {
        const ProcessResult result = runBinary(binary, {"--help"});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        std::vector<std::string> wanted{
            "--clock HH:MM:SS", "default 12:00:00", "default 60", "default filtered", "default 100",
            // the program's keys and the window's own
            "Up / Down", "+ / -", "ENTER", "SPACE", "Ctrl+Break", "Alt+Enter", "Pause",
            "PrintScreen", "Ctrl+C", "Ctrl+F5", "Ctrl+Shift+F5", "Ctrl+Alt+F5", "Ctrl+F11",
            "Ctrl+F12", "Ctrl+Shift+F9", "default sharp", "readout",
            // the exit statuses
            "  0  ", "  1  ", "  2  "};
        // Only the option's name is looked for; the sample value is there for the parsing tests.
        for (const auto& [option, value] : options_with_values) {
            wanted.push_back(option);
        }
        wanted.insert(wanted.end(), flags.begin(), flags.end());
        for (const std::string& text : wanted) {
            EXPECT_NE(result.out.find(text), std::string::npos) << binary << ": " << text;
        }
        std::istringstream lines(result.out);
        for (std::string line; std::getline(lines, line);) {
            // Counted in bytes without the line break, so a help line fits a console 80 columns
            // wide.
            EXPECT_LE(line.size(), 80U) << line;
        }
    }
    // Every exit status the programs have is listed under its heading, and no other.
    for (const char* binary : {TIDEPOOL_BIN, TIDEPOOL2_BIN}) {
        const std::string help = runBinary(binary, {"--help"}).out;
        // The leading line break makes the heading match only at the start of a line. The whole
        // pattern is 14 characters long, so heading + 14 is the first character of the line below
        // it.
        const std::size_t heading = help.find("\nExit status:\n");
        ASSERT_NE(heading, std::string::npos) << binary;
        std::istringstream section(help.substr(heading + 14));
        std::vector<int> listed;
        // The section ends at the first blank line or at the end of the text.
        for (std::string line; std::getline(section, line) && !line.empty();) {
            // An entry is two blanks, one digit, two blanks and then some text: "  2  text" gives
            // 2. Lines of another shape, such as the continuation of a long description, are
            // passed over. The length test comes first because it keeps line[2] and substr within
            // the line.
            if (line.size() > 5 && line.starts_with("  ") && std::isdigit(line[2]) != 0 &&
                line.substr(3, 2) == "  ") {
                listed.push_back(line[2] - '0');
            }
        }
        // Compares order and number as well as values, so a status that is missing, extra or
        // listed twice fails.
        EXPECT_EQ(listed, std::vector<int>(exit_status::all.begin(), exit_status::all.end()))
            << binary;
    }
    // Each program says what Ctrl+Break does in it.
    EXPECT_NE(runBinary(TIDEPOOL_BIN, {"-h"}).out.find("\"*Break*\""), std::string::npos);
    EXPECT_NE(runBinary(TIDEPOOL2_BIN, {"-h"}).out.find("at the next key"), std::string::npos);
}

// Passes the parser a table of its own, longer than the real one. Both added options are therefore
// known by name but have no code that stores them, and the parser has to answer with an error that
// names them.
TEST(CommandLine, AnOptionInTheTableThatNothingReadsIsRefusedNotTakenForAnother) {
    // An option added to the table alone, before the parser reads it: a flag must not turn
    // on another flag's setting, an option with a value must not be dropped unsaid.
    std::vector<OptionDoc> docs = optionDocs();
    // An empty second field marks a flag; the "N" below marks an option that takes a value.
    docs.push_back({"--unread", "", "a flag nothing reads"});
    docs.push_back({"--unread-value", "N", "an option nothing reads"});
    for (const std::vector<std::string_view>& args :
         {std::vector<std::string_view>{"--unread"}, {"--unread-value", "3"}}) {
        const CommandLine parsed = parseCommandLine(args, docs);
        // Getting run options back means the unread option was accepted. Mute and headless are
        // printed because they show which other flag's setting it was taken for, and the loop goes
        // on so that the second option is tried too.
        if (const auto* options = std::get_if<RunOptions>(&parsed)) {
            ADD_FAILURE() << args[0] << " was taken: mute " << options->mute << ", headless "
                          << options->headless;
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<CommandLineError>(parsed)) << args[0];
        EXPECT_NE(std::get<CommandLineError>(parsed).message.find(args[0]), std::string::npos);
    }
}

// Parses each flag alone and compares the resulting options with the defaults and with those of
// the flags before it, so each pair is compared once. Flags come from the real table, which brings
// a newly added one under the test by itself.
TEST(CommandLine, EachFlagOfTheTableDoesWhatNoOtherDoes) {
    std::vector<std::pair<std::string_view, RunOptions>> seen;
    for (const OptionDoc& doc : optionDocs()) {
        // Options with a value need an argument, and help and version give an answer of their own
        // instead of run options.
        if (!doc.argument.empty() || doc.name == "--help" || doc.name == "--version") {
            continue;
        }
        const CommandLine parsed = parseCommandLine({doc.name});
        ASSERT_TRUE(std::holds_alternative<RunOptions>(parsed)) << doc.name;
        const RunOptions& options = std::get<RunOptions>(parsed);
        EXPECT_NE(options, RunOptions{}) << doc.name << " changed nothing";
        for (const auto& [name, other] : seen) {
            EXPECT_NE(options, other) << doc.name << " does what " << name << " does";
        }
        seen.emplace_back(doc.name, options);
    }
    // Keeps the test from passing on an empty table: at least --headless and --mute have to reach
    // the comparison.
    EXPECT_GE(seen.size(), 2U);
}

TEST(CommandLine, VersionGivesTheNameAndTheProjectsVersion) {
    for (const auto& [binary, name] :
         {std::pair{TIDEPOOL_BIN, "tidepool"}, std::pair{TIDEPOOL2_BIN, "tidepool2"}}) {
        const ProcessResult result = runBinary(binary, {"--version"});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, name + " "s + TIDEPOOL_VERSION + "\n");
        EXPECT_EQ(result.err, "");
    }
    // The comparison above would also hold for a blank version, since both sides use the same
    // macro; this asks for one with a dot in it.
    EXPECT_NE(std::string(TIDEPOOL_VERSION).find('.'), std::string::npos);
}

TEST(CommandLine, AValueAfterEqualsMeansTheSameAsTheNextArgument) {
    for (const auto& [option, value] : options_with_values) {
        const CommandLine apart = parseCommandLine({option, value});
        // Some values hold an equals sign themselves: "--screenshot=a=b.png" has to split at the
        // first one, giving the value "a=b.png".
        const std::string joined = option + "=" + value;
        const CommandLine together = parseCommandLine({joined});
        ASSERT_TRUE(std::holds_alternative<RunOptions>(apart)) << option;
        ASSERT_TRUE(std::holds_alternative<RunOptions>(together)) << joined;
        EXPECT_EQ(std::get<RunOptions>(together), std::get<RunOptions>(apart)) << joined;
        // Two results that both ignored the option would be equal as well. This catches that, and
        // it works only while each sample value differs from the default.
        EXPECT_NE(std::get<RunOptions>(together), RunOptions{}) << joined << " was not read";
    }
    // A whole run: the same picture from either form.
    const std::string apart = tempPath("apart.png");
    const std::string together = tempPath("together.png");
    EXPECT_EQ(runBinary(TIDEPOOL_BIN,
                        {"--headless", "--type", "x 2", "--frames", "4", "--screenshot", apart})
                  .status,
              0);
    EXPECT_EQ(runBinary(TIDEPOOL_BIN,
                        {"--headless", "--type=x 2", "--frames=4", "--screenshot=" + together})
                  .status,
              0);
    // Compares the decoded pixels, not the bytes of the two files.
    EXPECT_EQ(readPng(together).pixels, readPng(apart).pixels);
}

TEST(CommandLine, BadInputGetsOneLineNamingItAndStatus2) {
    // Each case pairs the arguments with text that the error line must contain. In the --clock
    // case with stray bytes, \xff, the \xc3 before "(" and the \xe9 do not form valid UTF-8 and
    // must come out as escapes, while \xe2\x82\xac is a complete character and must pass
    // unchanged.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"--bogus"}, "--bogus"},
        {{"--frames"}, "--frames"},
        {{"--frames", "ten"}, "ten"},
        {{"--frames", "0"}, "0"},
        {{"--fps", "-1"}, "-1"},
        {{"--seconds", "1.5x"}, "1.5x"},
        {{"--clock", "24:00:00"}, "24:00:00"},
        {{"--type", "x upp"}, "upp"},
        {{"--type-at", "0:x"}, "0:x"},
        {{"--type-at", "3:ctrl+"}, "ctrl+"},
        {{"--shot-at", "5"}, "5"},
        {{"--machine", "cpu=z80"}, "cpu=z80"},
        {{"--scale", "blurry"}, "blurry"},
        {{"--frames=ten"}, "ten"},
        {{"--frames="}, "--frames"},
        {{"--bogus=3"}, "--bogus"},
        // An output given twice: the second would replace the first, and a file be lost.
        {{"--wav", "a.wav", "--wav", "b.wav"}, "'a.wav', then 'b.wav'"},
        {{"--gif=a.gif", "--gif", "a.gif"}, "--gif given twice"},
        {{"--screenshot", "a.png", "--screenshot=b.png"}, "--screenshot given twice"},
        {{"--headless=yes"}, "--headless"},
        {{"--mute="}, "--mute"},
        {{"--version=2"}, "--version"},
        {{"--help=all"}, "--help"},
        // What is echoed stays on one line and shows every byte.
        {{"--type", "a\nb"}, "'a\\nb'"},
        {{"--fps", "\x1b[31m\t"}, "'\\x1B[31m\\t'"},
        {{"--clock", "\xff\xc3(\xe9\xe2\x82\xac"}, "'\\xFF\\xC3(\\xE9\xe2\x82\xac'"},
        {{"--bogus'\\"}, backslash_separates_folders ? "'--bogus\\'\\'" : "'--bogus\\'\\\\'"},
    };
    // A command line of Windows is UTF-16 and can hold no stray bytes: the case of them
    // stands for POSIX alone.
    const bool stray_bytes_pass = !backslash_separates_folders;
    for (const auto& [args, named] : cases) {
        if (!stray_bytes_pass && args.back().find('\xff') != std::string::npos) {
            continue;
        }
        // The same with --help before it and --version after it: a bad option anywhere
        // refuses the line.
        for (const bool asking : {false, true}) {
            // Should a bad option be accepted by mistake, the program runs without a window for
            // one second and ends, so the test fails instead of hanging.
            std::vector<std::string> full{"--headless", "--seconds", "1"};
            if (asking) {
                full.emplace_back("--help");
            }
            full.insert(full.end(), args.begin(), args.end());
            if (asking) {
                // For the case of a lone "--frames" this puts an argument where the missing value
                // would stand; the line must still be refused with --frames named.
                full.emplace_back("--version");
            }
            const ProcessResult result = runBinary(TIDEPOOL_BIN, full);
            EXPECT_EQ(result.status, 2) << args[0] << (asking ? " with --help" : "");
            EXPECT_EQ(result.out, "") << "nothing ran for " << args[0];
            // Exactly one line break, the one that ends the message. A line break echoed raw from
            // the "a\nb" case would make it two.
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
            EXPECT_NE(result.err.find(named), std::string::npos) << result.err;
        }
    }
    // Without a bad option, the first of --help and --version asked for answers.
    EXPECT_TRUE(std::holds_alternative<ShowHelp>(parseCommandLine({"--help", "--version"})));
    // Here --version stands before --help and wins, and the valid options around them do not turn
    // the line into a run.
    EXPECT_TRUE(std::holds_alternative<ShowVersion>(
        parseCommandLine({"--frames", "3", "--version", "--help", "--mute"})));
}

// An ordinary key gives one character; a key without one gives a zero byte and a second byte that
// tells which key it is. The s suffix keeps that zero byte, which would otherwise end the string.
// "\0001" is the zero byte followed by the digit 1, because an octal escape takes at most three
// digits.
TEST(KeyNames, GiveThePcKeyStrings) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"3", "3"},         {"+", "+"},          {"a", "a"},           {"space", " "},
        {"enter", "\r"},    {"esc", "\x1b"},     {"tab", "\t"},        {"backspace", "\b"},
        {"up", "\0H"s},     {"down", "\0P"s},    {"left", "\0K"s},     {"right", "\0M"s},
        {"home", "\0G"s},   {"end", "\0O"s},     {"pgup", "\0I"s},     {"pgdn", "\0Q"s},
        {"ins", "\0R"s},    {"del", "\0S"s},     {"f1", "\0;"s},       {"f10", "\0D"s},
        {"f11", "\0\x85"s}, {"f12", "\0\x86"s},  {"shift+f1", "\0T"s}, {"ctrl+f1", "\0^"s},
        {"alt+f1", "\0h"s}, {"alt+n", "\0001"s}, {"alt+m", "\0002"s},  {"alt+x", "\0-"s},
        {"alt+1", "\0x"s},  {"ctrl+a", "\x01"},  {"ctrl+z", "\x1a"},   {"shift+a", "A"},
        {"UP", "\0H"s},     {"ctrl+c", "\x03"},
    };
    for (const auto& [name, key] : cases) {
        const auto parsed = parseKeyNames(name);
        ASSERT_TRUE(std::holds_alternative<std::vector<KeyPress>>(parsed)) << name;
        const auto& keys = std::get<std::vector<KeyPress>>(parsed);
        ASSERT_EQ(keys.size(), 1U) << name;
        EXPECT_EQ(keys[0].key, key) << name;
        // Holds for ctrl+c too: it is the plain character 3, and only ctrl+break sets the mark.
        EXPECT_FALSE(keys[0].ctrl_break);
    }
    // std::get throws if the name is refused, and at() if no key comes back, so either failure
    // ends this test with an error.
    const auto brk = std::get<std::vector<KeyPress>>(parseKeyNames("ctrl+break"));
    EXPECT_TRUE(brk.at(0).ctrl_break);
    // Near misses of good names: a function key past f12, a modifier with no key, a plus left at
    // the end, a letter too many. A name has to match as a whole, so "upp" is not read as "up".
    for (const char* bad : {"f13", "alt+", "ctrl+f13", "shift+up+", "upp", "é"}) {
        EXPECT_TRUE(std::holds_alternative<BadKeyName>(parseKeyNames(bad))) << bad;
    }
}

} // namespace
} // namespace tidepool::testing
