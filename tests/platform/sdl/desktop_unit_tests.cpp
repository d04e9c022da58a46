// The desktop back-end's own logic, without a display: the key table; and what a run does
// when no window can be had.

#include "platform/exit_status.h"
#include "platform/pc/font.h"
#include "platform/sdl/desktop_process.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/window_notice.h"
#include "platform/sdl/x11_window_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace tidepool::sdl {
namespace {

using namespace std::string_literals;
using Kind = KeyAction::Kind;

// The scancode is the key's place and the keycode what the layout puts there, which is why the two
// disagree in the AZERTY rows.
struct KeyCase {
    const char* what;
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    Uint16 modifiers;
    KeyAction expected;
};

TEST(DesktopKeys, EveryKindOfPressGivesWhatAPcGives) {
    // Keys without a character are two bytes, a NUL and a code, hence the s suffix: made from a
    // plain literal, the string would end at the NUL and be empty. Text rows carry no character;
    // making keys of characters is textKeys' part. Modifiers decide the rest: F5 alone is a key,
    // with Ctrl print_screen, with Ctrl and Alt record. Keypad 8 is text under KMOD_NUM and the up
    // arrow's code without it.
    const KeyCase cases[] = {
        {"right arrow", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, {Kind::key, "\0M"s}},
        {"up arrow with Shift", SDL_SCANCODE_UP, SDLK_UP, KMOD_LSHIFT, {Kind::key, "\0H"s}},
        {"ctrl+left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LCTRL, {Kind::key, "\0\x73"s}},
        {"enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, {Kind::key, "\r"}},
        {"keypad enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NUM, {Kind::key, "\r"}},
        {"escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, {Kind::key, "\x1B"}},
        {"backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, {Kind::key, "\b"}},
        {"tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, {Kind::key, "\t"}},
        {"shift+tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_RSHIFT, {Kind::key, "\0\x0F"s}},
        {"f1", SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, {Kind::key, "\0\x3B"s}},
        {"shift+f12", SDL_SCANCODE_F12, SDLK_F12, KMOD_LSHIFT, {Kind::key, "\0\x88"s}},
        {"ctrl+f10", SDL_SCANCODE_F10, SDLK_F10, KMOD_RCTRL, {Kind::key, "\0\x67"s}},
        {"alt+f12", SDL_SCANCODE_F12, SDLK_F12, KMOD_LALT, {Kind::key, "\0\x8C"s}},
        {"page down", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_NONE, {Kind::key, "\0Q"s}},
        {"delete", SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, {Kind::key, "\0S"s}},
        {"alt+n", SDL_SCANCODE_N, SDLK_n, KMOD_LALT, {Kind::key, "\0\x31"s}},
        {"alt+m", SDL_SCANCODE_M, SDLK_m, KMOD_LALT, {Kind::key, "\0\x32"s}},
        {"alt+1", SDL_SCANCODE_1, SDLK_1, KMOD_LALT, {Kind::key, "\0\x78"s}},
        // Alt names the key by its place: M's place gives Alt+M on a French keyboard too,
        // where that key types ",".
        {"alt+m on AZERTY", SDL_SCANCODE_M, SDLK_COMMA, KMOD_LALT, {Kind::key, "\0\x32"s}},
        {"ctrl+c", SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL, {Kind::key, "\x03"}},
        // Ctrl takes the letter the layout puts on the key (Q on an AZERTY A key).
        {"ctrl+q on AZERTY", SDL_SCANCODE_A, SDLK_q, KMOD_LCTRL, {Kind::key, "\x11"}},
        {"letter", SDL_SCANCODE_A, SDLK_a, KMOD_NONE, {Kind::text, ""}},
        {"shifted digit", SDL_SCANCODE_3, SDLK_3, KMOD_LSHIFT, {Kind::text, ""}},
        {"equals key", SDL_SCANCODE_EQUALS, SDLK_EQUALS, KMOD_NONE, {Kind::text, ""}},
        {"keypad plus", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, KMOD_NONE, {Kind::text, ""}},
        {"AltGr character", SDL_SCANCODE_Q, SDLK_q, KMOD_RALT, {Kind::text, ""}},
        {"space", SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, {Kind::text, ""}},
        {"keypad 8, NumLock on", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, {Kind::text, ""}},
        {"keypad 8, NumLock off", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE, {Kind::key, "\0H"s}},
        {"keypad 6, NumLock off", SDL_SCANCODE_KP_6, SDLK_KP_6, KMOD_NONE, {Kind::key, "\0M"s}},
        {"keypad 0, NumLock off", SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NONE, {Kind::key, "\0R"s}},
        {"alt+enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, {Kind::fullscreen, ""}},
        {"alt+keypad enter",
         SDL_SCANCODE_KP_ENTER,
         SDLK_KP_ENTER,
         KMOD_RALT,
         {Kind::fullscreen, ""}},
        {"pause", SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_NONE, {Kind::pause, ""}},
        {"ctrl+break", SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_LCTRL, {Kind::ctrl_break, ""}},
        {"print screen",
         SDL_SCANCODE_PRINTSCREEN,
         SDLK_PRINTSCREEN,
         KMOD_NONE,
         {Kind::print_screen, ""}},
        // Chords the platform keeps, which desktops leave to the window.
        {"ctrl+f5", SDL_SCANCODE_F5, SDLK_F5, KMOD_LCTRL, {Kind::print_screen, ""}},
        {"ctrl+alt+f5", SDL_SCANCODE_F5, SDLK_F5, KMOD_LCTRL | KMOD_LALT, {Kind::record, ""}},
        {"ctrl+shift+f5", SDL_SCANCODE_F5, SDLK_F5, KMOD_RCTRL | KMOD_LSHIFT, {Kind::record, ""}},
        {"ctrl+f11", SDL_SCANCODE_F11, SDLK_F11, KMOD_LCTRL, {Kind::slower, ""}},
        {"ctrl+f12", SDL_SCANCODE_F12, SDLK_F12, KMOD_RCTRL, {Kind::faster, ""}},
        {"ctrl+shift+f12",
         SDL_SCANCODE_F12,
         SDLK_F12,
         KMOD_LCTRL | KMOD_LSHIFT,
         {Kind::faster, ""}},
        {"ctrl+shift+f9", SDL_SCANCODE_F9, SDLK_F9, KMOD_LCTRL | KMOD_RSHIFT, {Kind::scale, ""}},
        {"ctrl+f9 is the program's", SDL_SCANCODE_F9, SDLK_F9, KMOD_LCTRL, {Kind::key, "\0\x66"s}},
        {"f5", SDL_SCANCODE_F5, SDLK_F5, KMOD_NONE, {Kind::key, "\0\x3F"s}},
        {"ctrl+alt+f12 is Alt+F12",
         SDL_SCANCODE_F12,
         SDLK_F12,
         KMOD_LCTRL | KMOD_LALT,
         {Kind::key, "\0\x8C"s}},
        {"shift alone", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, {Kind::nothing, ""}},
        {"ctrl+minus", SDL_SCANCODE_MINUS, SDLK_MINUS, KMOD_LCTRL, {Kind::nothing, ""}},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(keyDown(c.scancode, c.keycode, c.modifiers), c.expected) << c.what;
    }
}

TEST(DesktopKeys, TextBecomesOneKeyPerPrintableCharacter) {
    EXPECT_EQ(textKeys("+"), std::vector<std::string>{"+"});
    // The outer parentheses keep the macro from taking the comma between the braces for the end of
    // its argument.
    EXPECT_EQ(textKeys("a3"), (std::vector<std::string>{"a", "3"}));
    EXPECT_TRUE(textKeys("\xC3\xA9").empty()); // no PC character for it
}

// --- No display --------------------------------------------------------------------------

TEST(DesktopWindowName, Latin1KeepsWhatItCanAndMarksTheRest) {
    // Dashes and the minus sign become a hyphen, the ellipsis three dots. A whole character
    // outside Latin-1 costs one question mark however many bytes it has (U+1F30A has four), while
    // a broken sequence costs one for each byte, so the cut one gives two. Control characters are
    // marked as well, the bell and U+0085 alike.
    const std::pair<const char*, const char*> cases[] = {
        {"tidepool \u2014 wave 1: 150.9", "tidepool - wave 1: 150.9"},
        {"a \u2013 b \u2212 c", "a - b - c"},
        {"Recording\u2026", "Recording..."},
        {"caf\u00e9 \u00bd", "caf\xe9 \xbd"},
        {"\u6ce2 \U0001F30A", "? ?"},
        {"cut \xe2\x80", "cut ??"},
        {"lone \x80 byte", "lone ? byte"},
        {"bell\a\u0085", "bell??"},
        {"", ""},
    };
    for (const auto& [utf8, latin1] : cases) {
        EXPECT_EQ(latin1Name(utf8), latin1) << utf8;
    }
}

// The notice line: under the picture where the margin has room, else over its bottom edge,
// centred, at the window's whole factor, never wider than the window.
TEST(DesktopNotice, GoesUnderThePictureOrOverItsBottomEdge) {
    // Sharp at 900 x 700, the picture is 675 high from y 12 and ends at 687; the 13 rows below are
    // too few for 24, so the notice starts at 687 - 24 = 663. Crisp at 1366 x 768, the picture
    // ends at 624 with 144 rows free, and the notice starts right there, at x (1366 - 96) / 2 =
    // 635. In the window 60 wide, its 96 pixels are cut to 60.
    struct Case {
        int width;
        int height;
        ScaleMode mode;
        SDL_Rect expected;
    };
    // "Saved x.png": 11 characters, (11 * 8 + 8) x 24 font pixels.
    const Case cases[] = {
        {1366, 768, ScaleMode::sharp, {635, 744, 96, 24}},
        {1366, 768, ScaleMode::crisp, {635, 624, 96, 24}},
        {1920, 1080, ScaleMode::sharp, {864, 1032, 192, 48}},
        {1920, 1080, ScaleMode::crisp, {864, 1020, 192, 48}},
        {640, 480, ScaleMode::sharp, {272, 456, 96, 24}},
        {900, 700, ScaleMode::sharp, {402, 663, 96, 24}},
        {60, 500, ScaleMode::sharp, {0, 272, 60, 24}},
    };
    WindowNotice notice;
    notice.show(notice::saved("x.png"), 0);
    for (const Case& c : cases) {
        const SDL_Rect area =
            notice.area(c.width, c.height, placePicture(c.width, c.height, c.mode));
        // SDL_Rect is a plain C struct without ==; as vectors the four numbers compare at once and
        // are printed on failure.
        EXPECT_EQ(std::vector<int>({area.x, area.y, area.w, area.h}),
                  std::vector<int>({c.expected.x, c.expected.y, c.expected.w, c.expected.h}))
            << c.width << " x " << c.height << " " << scaleModeName(c.mode);
    }
}

TEST(DesktopNotice, DrawsItsLettersInsideItsBandAndGoesWhenItsTimeIsUp) {
    WindowNotice notice;
    EXPECT_FALSE(notice.showing());
    notice.show(notice::paced(30), 1000);
    EXPECT_EQ(notice.endsAt(), 1000 + notice::shown_ns);
    const int width = 200;
    const int height = 100;
    // A filling that is neither ink nor paper, so each pixel tells whether draw wrote it and in
    // which colour.
    std::vector<std::uint32_t> window(static_cast<std::size_t>(width) * height, 0x123456);
    const Placement place = placePicture(width, height, ScaleMode::sharp);
    // White is the ink and 0 the paper. The factor is 1 in so small a window, so "30 fps" takes a
    // band of (6 * 8 + 8) x 24 = 1344 pixels.
    const SDL_Rect band = notice.draw({reinterpret_cast<std::uint8_t*>(window.data()), width * 4},
                                      width, height, 4, place, 0xFFFFFF, 0);
    int lit_in_font = 0;
    // A std::string, since a loop over the literal itself would take in its closing NUL and look
    // up a glyph for it.
    for (const char c : std::string("30 fps")) {
        for (const std::uint8_t row : glyphFor(static_cast<unsigned char>(c))) {
            // Each set bit is one lit pixel of the glyph, and at factor 1 one window pixel, so the
            // bits can be counted against the ink.
            lit_in_font += std::popcount(row);
        }
    }
    int ink = 0;
    int paper = 0;
    int untouched = 0;
    for (const std::uint32_t pixel : window) {
        ink += pixel == 0xFFFFFF;
        paper += pixel == 0;
        untouched += pixel == 0x123456;
    }
    EXPECT_EQ(ink, lit_in_font);
    // With the next check this shows that the band is covered entirely and that no fourth colour
    // appears: 1344 + 18656 = 20000.
    EXPECT_EQ(ink + paper, band.w * band.h);
    EXPECT_EQ(untouched, width * height - band.w * band.h);
    // A pause's notice stays until what it says is over.
    notice.show(notice::paused(), 2000);
    // The largest time there is, so no clock reading comes after it; clear takes the notice away
    // below.
    EXPECT_EQ(notice.endsAt(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(notice.characters(), "Paused - any key goes on");
    notice.clear();
    EXPECT_FALSE(notice.showing());
}

TEST(DesktopRun, WithoutADisplayEachProgramReportsTheModeErrorAndFails) {
    // SDL looks in these for a display and a driver. They are blanked for the child so that a run
    // from a real desktop takes the same path as one on a machine without a display.
    const std::vector<std::pair<std::string, std::string>> no_display{
        {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}};
    {
        testing::BackgroundProcess run(TIDEPOOL_BIN, {}, no_display);
        ASSERT_EQ(run.waitFor(std::chrono::seconds(20)), exit_status::no_graphics_mode);
        EXPECT_NE(run.out().find("Illegal function call"), std::string::npos) << run.out();
        EXPECT_NE(run.err().find("try --headless"), std::string::npos) << run.err();
    }
    {
        testing::BackgroundProcess run(TIDEPOOL2_BIN, {}, no_display);
        ASSERT_EQ(run.waitFor(std::chrono::seconds(20)), exit_status::no_graphics_mode);
        // The whole output to the byte: a line break before the report and none after it. Should
        // only the number at the end change, this check fails while the next still holds.
        EXPECT_EQ(run.out(), "\nError 5 at pgm-ctr: 1") << "the report as it stands";
        EXPECT_NE(run.out().find("Error 5 at pgm-ctr:"), std::string::npos) << run.out();
        EXPECT_NE(run.err().find("try --headless"), std::string::npos) << run.err();
    }
}

TEST(DesktopRun, WithoutADisplayOneKeyInTheTerminalAnswersThePromptAndItsModeComesBack) {
    if (!std::filesystem::exists("/usr/bin/script")) {
        GTEST_SKIP() << "script (util-linux) is not installed";
    }
    // In a terminal of its own (script), the first program reports the missing display and
    // waits for a key. Its terminal settings are the same afterwards, however it ended.
    const std::string program = std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") + TIDEPOOL_BIN;
    // In the first case the key comes after 1.5 s and timeout stops the program after 3 s with
    // status 124, so waiting for ENTER would show. --foreground lets the program read the terminal
    // under timeout. In the other two it runs in the background, where the shell would give it
    // /dev/null as input, hence < /dev/tty. env replaces itself with the program, so $! is the
    // program's own process and the signal reaches it.
    const std::vector<std::pair<const char*, std::string>> cases{
        // The input stays open after the key: its end would also end a wait for a line.
        {"one key, no ENTER", "(sleep 1.5; printf k; sleep 3) | script -qfec 'timeout "
                              "--foreground 3 " +
                                  program + "; echo status=$?; stty -a' /dev/null"},
        {"SIGTERM while it waits", "script -qfec '" + program +
                                       " < /dev/tty & sleep 1.5; kill -TERM $!; wait $!; "
                                       "echo status=$?; stty -a' /dev/null < /dev/null"},
        {"SIGHUP while it waits", "script -qfec '" + program +
                                      " < /dev/tty & sleep 1.5; kill -HUP $!; wait $!; "
                                      "echo status=$?; stty -a' /dev/null < /dev/null"},
    };
    for (const auto& [what, command] : cases) {
        SCOPED_TRACE(what);
        const auto script = std::filesystem::temp_directory_path() / "tidepool-terminal.sh";
        // The stream is a temporary, gone at the semicolon, so the file is written out and closed
        // before bash reads it. A script file also spares the command, with its quotes and $!,
        // another round of quoting.
        std::ofstream(script) << command << "\n";
        const std::string out = testing::shell("timeout 20 bash " + script.string() + " 2>&1");
        EXPECT_NE(out.find("Hit any key to return to system"), std::string::npos) << out;
        // The status is the same after a signal. A process simply killed by SIGTERM or SIGHUP
        // would show 143 or 129, so the program has to catch the signal and end by itself.
        EXPECT_NE(out.find("status=4"), std::string::npos) << out;
        // stty -a runs in the same terminal once the program has ended and writes a setting that
        // is off with a minus, as -icanon. The leading space therefore matches only when line
        // input is on again.
        EXPECT_NE(out.find(" icanon"), std::string::npos) << out;
        EXPECT_NE(out.find(" echo"), std::string::npos) << out;
    }
}

} // namespace
} // namespace tidepool::sdl
