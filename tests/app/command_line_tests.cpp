// The command line of both programs: help, bad options, key names.

#include "app/key_names.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace tidepool::testing {
namespace {

using namespace std::string_literals;

TEST(CommandLine, HelpListsTheOptions) {
    for (const char* binary : {TIDEPOOL_BIN, TIDEPOOL2_BIN}) {
        const ProcessResult result = runBinary(binary, {"--help"});
        EXPECT_EQ(result.status, 0);
        for (const char* option : {"--headless", "--type-at", "--shot-at", "--fps", "--clock"}) {
            EXPECT_NE(result.out.find(option), std::string::npos) << option;
        }
    }
}

TEST(CommandLine, BadInputGetsOneLineNamingItAndStatus2) {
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
    };
    for (const auto& [args, named] : cases) {
        std::vector<std::string> full{"--headless", "--seconds", "1"};
        full.insert(full.end(), args.begin(), args.end());
        const ProcessResult result = runBinary(TIDEPOOL_BIN, full);
        EXPECT_EQ(result.status, 2) << args[0];
        EXPECT_EQ(result.out, "") << "nothing ran for " << args[0];
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_NE(result.err.find(named), std::string::npos) << result.err;
    }
}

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
        EXPECT_FALSE(keys[0].ctrl_break);
    }
    const auto brk = std::get<std::vector<KeyPress>>(parseKeyNames("ctrl+break"));
    EXPECT_TRUE(brk.at(0).ctrl_break);
    for (const char* bad : {"f13", "alt+", "ctrl+f13", "shift+up+", "upp", "é"}) {
        EXPECT_TRUE(std::holds_alternative<BadKeyName>(parseKeyNames(bad))) << bad;
    }
}

} // namespace
} // namespace tidepool::testing
