// Both programs in a real window under Xvfb, driven by keys typed through XTEST. These run
// in real time: each waits only as long as the effect it looks for needs, within bounds.

#include "platform/exit_status.h"
#include "platform/pc/font.h"
#include "platform/placement.h"
#include "platform/sdl/desktop_process.h"
#include "platform/sdl/window_icon.h"
#include "support/files_and_processes.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <csignal>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tidepool::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

void sleepFor(std::chrono::milliseconds duration) {
    std::this_thread::sleep_for(duration);
}

/// The id of the program's window, once it shows (at most ten seconds). Found by its class,
/// the program's name: the title carries the readout.
std::string windowOf(const std::string& name) {
    std::string id =
        shell("timeout 10 xdotool search --sync --classname '^" + name + "$' 2>/dev/null");
    id = id.substr(0, id.find('\n'));
    return id;
}

/// The window's title, as UTF-8.
std::string titleOf(const std::string& id) {
    const std::string line = shell("LC_ALL=C.UTF-8 xprop -notype -id " + id + " _NET_WM_NAME");
    const auto first = line.find('"');
    const auto last = line.rfind('"');
    return first == std::string::npos || last <= first ? line
                                                       : line.substr(first + 1, last - first - 1);
}

std::pair<int, int> windowSize(const std::string& id) {
    const std::string geometry = shell("xdotool getwindowgeometry --shell " + id);
    auto value = [&](const std::string& key) {
        const auto at = geometry.find(key + "=");
        return at == std::string::npos ? -1 : std::stoi(geometry.substr(at + key.size() + 1));
    };
    return {value("WIDTH"), value("HEIGHT")};
}

void key(const std::string& keys) {
    shell("xdotool key --delay 30 " + keys);
}

RgbImage captureRoot(const fs::path& folder, const std::string& name) {
    const fs::path path = folder / (name + ".ppm");
    shell("import -window root -depth 8 " + path.string());
    return readPpm(path.string());
}

/// A new empty folder of this test process's own, so that runs of the tests side by side
/// (another build, another checkout) never share one.
fs::path freshFolder(const std::string& name) {
    const fs::path folder =
        fs::temp_directory_path() / ("tidepool-window-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

/// The most colour changes between lit pixels along any row near the zero line: one per
/// band of the beams' colours.
int bandEdges(const IndexedImage& image) {
    int most = 0;
    for (int y = 230; y <= 250; ++y) {
        int edges = 0;
        for (int x = 1; x < image.width; ++x) {
            const int a = image.at(x - 1, y);
            const int b = image.at(x, y);
            edges += a != 0 && b != 0 && a != b;
        }
        most = std::max(most, edges);
    }
    return most;
}

std::vector<fs::path> savedScreens(const fs::path& folder, const std::string& name,
                                   const std::string& extension = ".png") {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string file = entry.path().filename().string();
        if (file.starts_with(name + "-") && file.ends_with(extension)) {
            found.push_back(entry.path());
        }
    }
    // In the order they were saved: names tell only the second (later ones in the same
    // second carry -2, -3, ...), the files' times tell the rest.
    std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
        return fs::last_write_time(a) < fs::last_write_time(b);
    });
    return found;
}

/// The tones of a raw 16-bit mono recording: where each starts, how many samples it
/// lasts and its frequency from its half periods.
struct Tone {
    std::size_t first;
    std::size_t length;
    double hz;
};
std::vector<Tone> tonesOf(const std::vector<std::int16_t>& s) {
    std::vector<Tone> tones;
    constexpr int threshold = 2000;
    bool inside = false;
    bool high = false;
    std::size_t first = 0, last_loud = 0;
    std::vector<std::size_t> edges;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (std::abs(s[i]) > threshold) {
            if (!inside) {
                inside = true;
                first = i;
                edges.clear();
            } else if ((s[i] > 0) != high) {
                edges.push_back(i);
            }
            high = s[i] > 0;
            last_loud = i;
        } else if (inside && i - last_loud > 100) {
            inside = false;
            const double hz = edges.size() < 3
                                  ? 0.0
                                  : (edges.size() - 1) * 48000.0 / 2.0 /
                                        static_cast<double>(edges.back() - edges.front());
            tones.push_back({first, last_loud - first + 1, hz});
        }
    }
    return tones;
}
std::vector<Tone> tonesIn(const fs::path& raw_path) {
    std::ifstream in(raw_path, std::ios::binary);
    std::vector<std::int16_t> s;
    std::int16_t v = 0;
    while (in.read(reinterpret_cast<char*>(&v), sizeof v)) {
        s.push_back(v);
    }
    return tonesOf(s);
}

void expectTitleTune(const std::vector<Tone>& tones, const std::vector<double>& pitches) {
    ASSERT_GE(tones.size(), pitches.size());
    for (std::size_t i = 0; i < pitches.size(); ++i) {
        EXPECT_NEAR(tones[i].hz, pitches[i], pitches[i] * 0.01) << "tone " << i;
        // 49 ticks of tone each, 4037 samples, however the device's clock runs.
        EXPECT_NEAR(static_cast<double>(tones[i].length), 4037.0, 4037.0 * 0.02) << i;
    }
}

TEST(DesktopWindow, KeysTypedInTheWindowDriveTheProgram) {
    const fs::path folder = freshFolder("keys");
    BackgroundProcess run(
        TIDEPOOL_BIN, {"--speaker", "raw", "--seconds", "60"},
        {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", (folder / "sound.raw").string()}},
        folder.string());
    const std::string id = windowOf("tidepool");
    ASSERT_FALSE(id.empty()) << run.err();
    // 1280 x 1024 fits the screen twice over.
    EXPECT_EQ(windowSize(id), std::make_pair(1280, 960));
    sleepFor(1500ms);

    // The title, in the default palette's colours only, each screen pixel a 2 x 2 block.
    const RgbImage title = captureRoot(folder, "title");
    ASSERT_GT(title.width, 0);
    std::set<unsigned> colours;
    for (int y = 0; y < title.height; ++y) {
        for (int x = 0; x < title.width; ++x) {
            colours.insert(title.rgbAt(x, y));
        }
    }
    const std::set<unsigned> palette{0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                     0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                     0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    EXPECT_TRUE(colours.count(0x55FFFF)) << "the light cyan title line";
    EXPECT_TRUE(colours.count(0xFFFF55)) << "the yellow credits line";
    for (const unsigned c : colours) {
        EXPECT_TRUE(palette.count(c)) << std::hex << c;
    }

    key("x");
    sleepFor(400ms);
    key("3");
    sleepFor(300ms);
    key("Print");
    sleepFor(300ms);
    key("plus plus plus plus plus"); // beam width 10 -> 15
    sleepFor(400ms);
    key("Print");
    sleepFor(300ms);
    key("Return"); // the start values: dots and beams of 10 again
    sleepFor(300ms);
    key("3");
    sleepFor(300ms);
    key("Print");
    sleepFor(300ms);

    // Pause holds the picture until the next key, which is dropped: "1" would draw lines.
    key("Pause");
    sleepFor(300ms);
    const RgbImage held1 = captureRoot(folder, "held1");
    sleepFor(300ms);
    const RgbImage held2 = captureRoot(folder, "held2");
    EXPECT_EQ(held1.rgb, held2.rgb) << "the picture moved during the pause";
    key("1");
    sleepFor(300ms);
    const RgbImage moving = captureRoot(folder, "moving");
    EXPECT_NE(moving.rgb, held2.rgb) << "the waves did not go on after the pause";

    // Alt+Enter is the platform's (fullscreen, which needs a window manager to show): it
    // must not reach the program, where it would be ENTER and bring back the dots.
    key("alt+Return");
    sleepFor(400ms);
    key("Print");
    sleepFor(300ms);

    key("space");
    EXPECT_EQ(run.waitFor(10s), 0) << run.err();

    const auto screens = savedScreens(folder, "tidepool");
    ASSERT_EQ(screens.size(), 4u) << run.err();
    const int width_10 = bandEdges(readPng(screens[0].string()));
    const int width_15 = bandEdges(readPng(screens[1].string()));
    const int reset = bandEdges(readPng(screens[2].string()));
    const int after_pause = bandEdges(readPng(screens[3].string()));
    EXPECT_GT(width_10, 50); // 640 columns in bands of 10
    EXPECT_LT(width_15, width_10 * 8 / 10);
    EXPECT_NEAR(reset, width_10, width_10 / 10);
    EXPECT_NEAR(after_pause, width_10, width_10 / 10)
        << "the key that ended the pause, or Alt+Enter, reached the program";
    EXPECT_NE(run.err().find("screen saved as"), std::string::npos);

    expectTitleTune(tonesIn(folder / "sound.raw"),
                    {523.0, 554.0, 587.0, 622.0, 659.0, 622.0, 587.0, 554.0, 523.0});
}

TEST(DesktopWindow, TheSecondProgramPlaysItsOwnPitchesAndPacesItsFrames) {
    const fs::path folder = freshFolder("second");
    const fs::path shot = folder / "frame.png";
    BackgroundProcess run(
        TIDEPOOL2_BIN,
        {"--speaker", "raw", "--type", "x", "--frames", "120", "--screenshot", shot.string()},
        {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", (folder / "sound.raw").string()}},
        folder.string());
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(run.waitFor(20s), 0) << run.err();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The title tune (0.85 s), one prompt phase (0.5 s) and 120 frames at 60 a second.
    EXPECT_GT(seconds, 3.0);
    EXPECT_LT(seconds, 8.0);
    EXPECT_EQ(readPng(shot.string()).width, 640);
    expectTitleTune(tonesIn(folder / "sound.raw"),
                    {528.2, 561.0, 594.2, 627.0, 660.3, 627.0, 594.2, 561.0, 528.2});
}

TEST(DesktopWindow, TheTitleReadsOutAndThePlatformsChordsShootRecordAndPace) {
    const fs::path folder = freshFolder("chords");
    const fs::path whole = folder / "whole.gif";
    BackgroundProcess run(TIDEPOOL_BIN,
                          {"--mute", "--type", "x", "--seconds", "60", "--gif", whole.string()}, {},
                          folder.string());
    const auto started = std::chrono::steady_clock::now();
    const std::string id = windowOf("tidepool");
    ASSERT_FALSE(id.empty()) << run.err();
    sleepFor(1500ms); // into the waves
    EXPECT_EQ(titleOf(id), "tidepool \u2014 wave 1: 150.9  wave 2: 185.0  beam 10  dots  60 fps");
    // The name as ICCCM tools read it (Latin-1, in Xlib's conversion too) and as UTF-8.
    EXPECT_EQ(
        shell("LC_ALL=C xprop -id " + id + " WM_NAME"),
        "WM_NAME(STRING) = \"tidepool - wave 1: 150.9  wave 2: 185.0  beam 10  dots  60 fps\"\n");
    EXPECT_EQ(
        shell("LC_ALL=C.UTF-8 xprop -id " + id + " _NET_WM_NAME"),
        "_NET_WM_NAME(UTF8_STRING) = \"tidepool \u2014 wave 1: 150.9  wave 2: 185.0  beam 10  "
        "dots  60 fps\"\n");
    EXPECT_EQ(shell("xdotool search --name '^tidepool - wave 1: 150.9 '"), id + "\n");

    // The pace steps along its ladder, back to 60 and down, and the title follows.
    key("ctrl+F12");
    sleepFor(300ms);
    EXPECT_TRUE(titleOf(id).ends_with("  dots  90 fps")) << titleOf(id);
    key("ctrl+F11");
    sleepFor(300ms);
    EXPECT_TRUE(titleOf(id).ends_with("  dots  60 fps")) << titleOf(id);
    key("ctrl+F11 ctrl+F11 ctrl+F11 ctrl+F11");
    sleepFor(400ms);
    key("Up");
    sleepFor(400ms);
    EXPECT_EQ(titleOf(id), "tidepool \u2014 wave 1: 166.0  wave 2: 185.0  beam 10  dots  15 fps");

    // Ctrl+F5 saves the screen; Ctrl+Shift+F5 starts and stops a recording.
    key("ctrl+F5");
    sleepFor(300ms);
    key("ctrl+shift+F5");
    sleepFor(1200ms);
    key("ctrl+shift+F5");
    sleepFor(300ms);
    // A recording still running when SIGTERM ends the run is saved whole, as is --gif.
    key("ctrl+shift+F5");
    sleepFor(500ms);
    run.signal(SIGTERM);
    ASSERT_EQ(run.waitFor(10s), 0) << run.err();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    EXPECT_EQ(savedScreens(folder, "tidepool").size(), 1U) << run.err();
    const auto recordings = savedScreens(folder, "tidepool", ".gif");
    ASSERT_EQ(recordings.size(), 2U) << run.err();
    const GifAnimation first = readGif(recordings[0].string());
    // At 15 frames a second, for about 1.2 s.
    EXPECT_NEAR(first.totalDelayCs(), 120, 40);
    EXPECT_NEAR(static_cast<double>(first.frames.size()), 18.0, 8.0);
    EXPECT_FALSE(readGif(recordings[1].string()).frames.empty());
    const GifAnimation all = readGif(whole.string());
    EXPECT_GT(all.frames.size(), 100U);
    EXPECT_LE(all.totalDelayCs(), seconds * 100 + 1);
    EXPECT_GE(all.totalDelayCs(), (seconds - 1.0) * 100) << "the run took " << seconds << " s";
    EXPECT_NE(run.err().find("recording saved as"), std::string::npos) << run.err();
}

/// A row of the table of chords pressed during a pause (fixtures/chords_in_a_pause.txt),
/// which the page's tests read too.
struct ChordInAPause {
    std::string chord;
    std::string xdotool;
    std::string playwright;
    std::string window;
    std::string page;
    int fps = 0;
};

std::vector<ChordInAPause> chordsInAPause() {
    std::ifstream in(std::string(TIDEPOOL_FIXTURES) + "/chords_in_a_pause.txt");
    std::vector<ChordInAPause> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        ChordInAPause row;
        fields >> row.chord >> row.xdotool >> row.playwright >> row.window >> row.page >> row.fps;
        rows.push_back(row);
    }
    return rows;
}

TEST(DesktopWindow, ThePlatformsChordsActDuringAPauseAndThePauseGoesOn) {
    const fs::path folder = freshFolder("chords-in-a-pause");
    BackgroundProcess run(TIDEPOOL_BIN, {"--mute", "--type", "x", "--seconds", "90"}, {},
                          folder.string());
    const std::string id = windowOf("tidepool");
    ASSERT_FALSE(id.empty()) << run.err();
    sleepFor(1500ms); // into the waves
    const auto rows = chordsInAPause();
    ASSERT_GE(rows.size(), 8U);
    for (const ChordInAPause& row : rows) {
        if (row.window == "-") {
            continue;
        }
        key("1"); // lines
        sleepFor(300ms);
        key("Pause");
        sleepFor(250ms);
        key(row.xdotool);
        sleepFor(300ms);
        key("3"); // zero-based beams, unless the pause drops it
        sleepFor(400ms);
        const std::string drawing = row.window == "acts" ? "lines" : "zero-based beams";
        EXPECT_TRUE(titleOf(id).ends_with("  " + drawing + "  " + std::to_string(row.fps) + " fps"))
            << row.chord << ": " << titleOf(id);
    }
    run.signal(SIGTERM);
    ASSERT_EQ(run.waitFor(10s), 0) << run.err();
    // Both screenshot chords saved the screen; the recording started in a pause was saved as
    // the run ended.
    EXPECT_EQ(savedScreens(folder, "tidepool").size(), 2U) << run.err();
    EXPECT_EQ(savedScreens(folder, "tidepool", ".gif").size(), 1U) << run.err();
}

TEST(DesktopWindow, AScreenshotOrRecordingThatCannotBeSavedIsSaidAndTheStatusIs1) {
    // In a folder that takes no file, the keys' files fail: each is said at once, the run
    // goes on to its end, and its status says an output failed, as for any other output.
    BackgroundProcess run(TIDEPOOL_BIN, {"--mute", "--type", "x", "--seconds", "3"}, {}, "/proc");
    const std::string id = windowOf("tidepool");
    ASSERT_FALSE(id.empty()) << run.err();
    sleepFor(800ms);
    key("ctrl+F5");
    sleepFor(300ms);
    key("ctrl+shift+F5");
    ASSERT_EQ(run.waitFor(15s), exit_status::failed) << run.err();
    const std::string said = run.err();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
    EXPECT_NE(said.find(".png': "), std::string::npos) << said;
    EXPECT_NE(said.find(".gif': "), std::string::npos) << said;
}

TEST(DesktopWindow, AGifThatFailsDuringTheRunLeavesTheWindowRunning) {
    // Under a file-size limit the GIF of the beams fails within its first frames; the
    // PNGs are a few KiB. The run goes on to its last frame, with every other output.
    const fs::path folder = freshFolder("failing-gif");
    BackgroundProcess run("/bin/bash",
                          {"-c", "ulimit -f 64 && exec '" + std::string(TIDEPOOL_BIN) +
                                     "' --mute --type 'x 3' --frames 240 --gif g.gif"
                                     " --shot-at 200:late.png --screenshot end.png"},
                          {}, folder.string());
    ASSERT_EQ(run.waitFor(30s), 1) << run.err();
    const std::string said = run.err();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("g.gif': File too large"), std::string::npos) << said;
    EXPECT_EQ(readPng((folder / "late.png").string()).width, 640);
    EXPECT_EQ(readPng((folder / "end.png").string()).width, 640);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 2) << "no GIF, whole or part";
}

TEST(DesktopWindow, SignalsEndTheRun) {
    {
        // SIGINT is Ctrl+Break: the first program says so and ends.
        BackgroundProcess run(TIDEPOOL_BIN, {"--mute", "--seconds", "30"});
        ASSERT_FALSE(windowOf("tidepool").empty()) << run.err();
        sleepFor(300ms);
        run.signal(SIGINT);
        ASSERT_EQ(run.waitFor(10s), 0) << run.err();
        EXPECT_NE(run.out().find("*Break*"), std::string::npos) << run.out();
    }
    {
        // The second program only notes it; SIGTERM then ends it at once.
        BackgroundProcess run(TIDEPOOL2_BIN, {"--mute", "--seconds", "30"});
        ASSERT_FALSE(windowOf("tidepool2").empty()) << run.err();
        sleepFor(300ms);
        run.signal(SIGINT);
        EXPECT_FALSE(run.waitFor(500ms).has_value());
        run.signal(SIGTERM);
        ASSERT_EQ(run.waitFor(10s), 0) << run.err();
        EXPECT_EQ(run.out().find("*Break*"), std::string::npos);
    }
}

TEST(DesktopWindow, ClosingTheWindowEndsTheRunWithStatus0) {
    for (const char* binary : {TIDEPOOL_BIN, TIDEPOOL2_BIN}) {
        const std::string name = fs::path(binary).filename().string();
        BackgroundProcess run(binary, {"--mute", "--seconds", "30", "--type", "x"});
        const std::string id = windowOf(name);
        ASSERT_FALSE(id.empty()) << run.err();
        sleepFor(1500ms); // into the waves
        shell(std::string(ASK_TO_CLOSE_BIN) + " " + id);
        EXPECT_EQ(run.waitFor(10s), 0) << name << ": " << run.err();
    }
}

TEST(DesktopWindow, TheWindowCarriesTheProgramsIcon) {
    BackgroundProcess run(TIDEPOOL_BIN, {"--mute", "--seconds", "30"});
    const std::string id = windowOf("tidepool");
    ASSERT_FALSE(id.empty()) << run.err();
    // The icon comes just after the window: look again for a short while until it is there.
    std::string icon;
    for (int look = 0; look < 50 && icon.empty(); ++look, sleepFor(100ms)) {
        icon = shell(std::string(ICON_OF_BIN) + " " + id);
    }
    std::istringstream words(icon);
    int width = 0;
    int height = 0;
    words >> width >> height >> std::hex;
    ASSERT_EQ(width, sdl::window_icon_px) << icon.substr(0, 80);
    ASSERT_EQ(height, sdl::window_icon_px);
    int differing = 0;
    for (std::size_t i = 0; i < sdl::window_icon_rgba.size(); i += 4) {
        const std::uint8_t* rgba = &sdl::window_icon_rgba[i];
        const auto byte = [&](std::size_t at) { return static_cast<unsigned long>(rgba[at]); };
        const unsigned long wanted = byte(3) << 24 | byte(0) << 16 | byte(1) << 8 | byte(2);
        unsigned long shown = 0;
        words >> shown;
        differing += shown != wanted;
    }
    EXPECT_EQ(differing, 0) << "pixels of the window's icon differ from the program's icon";
    shell(std::string(ASK_TO_CLOSE_BIN) + " " + id);
    EXPECT_EQ(run.waitFor(10s), 0) << run.err();
}

/// The sound through SDL's disk driver into the folder: the audio thread runs as with a
/// sound card.
std::vector<std::pair<std::string, std::string>> diskSound(const fs::path& folder) {
    return {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", (folder / "sound.raw").string()}};
}

TEST(DesktopWindow, ABeepAfterSecondsOfSilenceSoundsWhole) {
    // The device rests in the silence after the title tune; the sixth "-" from width 10 is
    // refused about 3.7 s later. (Where it lands in the file tells little: the disk driver's
    // own clock runs a percent or two slow; the follower's tests place it.)
    const fs::path folder = freshFolder("beep-after-rest");
    const fs::path wav = folder / "run.wav";
    BackgroundProcess run(TIDEPOOL_BIN,
                          {"--speaker", "raw", "--type", "x - - - - -", "--type-at", "200:-",
                           "--frames", "260", "--wav", wav.string()},
                          diskSound(folder), folder.string());
    ASSERT_EQ(run.waitFor(20s), 0) << run.err();
    ASSERT_EQ(tonesOf(readWav(wav.string()).samples).size(), 10U) << "nine notes and a beep";
    const std::vector<Tone> heard = tonesIn(folder / "sound.raw");
    ASSERT_EQ(heard.size(), 10U) << run.err();
    const Tone& beep = heard.back();
    EXPECT_NEAR(beep.hz, 880.6, 880.6 * 0.01);
    EXPECT_NEAR(static_cast<double>(beep.length), 3460.0, 3460.0 * 0.02) << "42 ticks, whole";
}

/// The position and size of a window on its screen.
struct Geometry {
    int x = -1, y = -1, width = -1, height = -1;
};
Geometry geometryOf(const std::string& id, const std::string& display = {}) {
    const std::string geometry = shell((display.empty() ? "" : "DISPLAY=" + display + " ") +
                                       "xdotool getwindowgeometry --shell " + id);
    auto value = [&](const std::string& key) {
        const auto at = geometry.find("\n" + key + "=");
        return at == std::string::npos ? -1 : std::stoi(geometry.substr(at + key.size() + 2));
    };
    return {value("X"), value("Y"), value("WIDTH"), value("HEIGHT")};
}

/// Whether any pixel of a part of a picture is lit.
bool litInside(const RgbImage& image, const Geometry& part) {
    for (int y = std::max(part.y, 0); y < std::min(part.y + part.height, image.height); ++y) {
        for (int x = std::max(part.x, 0); x < std::min(part.x + part.width, image.width); ++x) {
            if (image.rgbAt(x, y) != 0) {
                return true;
            }
        }
    }
    return false;
}

TEST(DesktopWindow, EverySizeOfTheWindowShowsThePictureAndTheRunGoesOn) {
    // No window manager here: the window takes every size it is given, the smallest too.
    const fs::path folder = freshFolder("sizes");
    const fs::path wav = folder / "run.wav";
    BackgroundProcess run(TIDEPOOL_BIN, {"--type", "x", "--seconds", "60", "--wav", wav.string()},
                          diskSound(folder));
    const std::string id = windowOf("tidepool");
    ASSERT_FALSE(id.empty()) << run.err();
    sleepFor(1500ms); // into the waves
    const std::vector<std::pair<int, int>> sizes{{100, 100},  {320, 240},   {600, 480}, {683, 384},
                                                 {1366, 384}, {639, 479},   {641, 481}, {1, 1},
                                                 {1280, 960}, {1279, 1000}, {640, 480}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        shell("xdotool windowsize " + id + " " + std::to_string(width) + " " +
              std::to_string(height));
        sleepFor(400ms);
        ASSERT_FALSE(run.waitFor(0ms).has_value()) << run.err();
        const Geometry window = geometryOf(id);
        EXPECT_EQ(window.width, width);
        EXPECT_EQ(window.height, height);
        if (width >= 64) {
            EXPECT_TRUE(litInside(captureRoot(folder, "size"), window)) << "the waves show";
        }
    }
    key("space");
    EXPECT_EQ(run.waitFor(10s), 0) << run.err();
    EXPECT_EQ(run.err(), "");
    EXPECT_GT(readWav(wav.string()).samples.size(), 48'000U);
}

/// An X server of its own for a test, on a screen of the given size, with a window
/// manager when asked; gone with the object.
class PrivateDisplay {
public:
    PrivateDisplay(const std::string& screen, bool window_manager)
        : server_("/usr/bin/Xvfb",
                  {"-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp"}) {
        for (int i = 0; i < 100 && server_.out().find('\n') == std::string::npos; ++i) {
            sleepFor(50ms);
        }
        const std::string number = server_.out();
        if (!number.empty()) {
            // Appended, not joined with +, which GCC 12's release build takes for overlapping
            // copies.
            name_ = ":";
            name_ += number.substr(0, number.find('\n'));
        }
        if (window_manager && !name_.empty()) {
            manager_.emplace("/usr/bin/openbox", std::vector<std::string>{"--sm-disable"},
                             std::vector<std::pair<std::string, std::string>>{{"DISPLAY", name_}});
            sleepFor(1000ms);
        }
    }
    const std::string& name() const { return name_; }
    void kill() { server_.signal(SIGKILL); }

private:
    BackgroundProcess server_;
    std::string name_;
    std::optional<BackgroundProcess> manager_;
};

std::string windowOn(const std::string& display, const std::string& name) {
    return shell("DISPLAY=" + display + " timeout 10 xdotool search --sync --classname '^" + name +
                 "$' 2>/dev/null | head -1 | tr -d '\\n'");
}

TEST(DesktopWindow, FullscreenOnAScreenSmallerThanThePictureWorks) {
    if (!fs::exists("/usr/bin/openbox")) {
        GTEST_SKIP() << "openbox is not installed";
    }
    // Lower than the picture, and narrower: a narrower screen is the one that once
    // ended the run with an X error.
    for (const auto& [width, height] : {std::pair{683, 384}, std::pair{600, 480}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        PrivateDisplay display(std::to_string(width) + "x" + std::to_string(height) + "x24", true);
        ASSERT_FALSE(display.name().empty());
        BackgroundProcess run(TIDEPOOL2_BIN, {"--mute", "--type", "x", "--seconds", "60"},
                              {{"DISPLAY", display.name()}});
        const std::string id = windowOn(display.name(), "tidepool2");
        ASSERT_FALSE(id.empty()) << run.err();
        sleepFor(1500ms);
        for (int toggle = 0; toggle < 3; ++toggle) {
            shell("DISPLAY=" + display.name() + " xdotool key --window " + id + " alt+Return");
            sleepFor(600ms);
            ASSERT_FALSE(run.waitFor(0ms).has_value()) << run.err();
            if (toggle == 0) {
                const Geometry full = geometryOf(id, display.name());
                EXPECT_EQ(full.width, width);
                EXPECT_EQ(full.height, height);
            }
        }
        run.signal(SIGTERM);
        EXPECT_EQ(run.waitFor(10s), 0) << run.err();
    }
}

/// The pixels of a fullscreen window read back from its display.
RgbImage captureDisplay(const std::string& display, const fs::path& folder,
                        const std::string& name) {
    const fs::path path = folder / (name + ".ppm");
    shell("DISPLAY=" + display + " import -window root -depth 8 " + path.string());
    return readPpm(path.string());
}

/// Where the window's notice of `characters` goes in a window of `width` x `height` with the
/// picture at `place`, and how many of its pixels are ink: the PC's font at the whole
/// factor the window allows, 4 font pixels of black around the letters, centred under the
/// picture, or over its bottom edge when the margin below has no room.
struct NoticeBand {
    Geometry area;
    int ink = 0;
};
NoticeBand noticeBand(const std::string& characters, int width, int height,
                      const Placement& place) {
    const int f = std::max(1, std::min(width / 640, height / 480));
    NoticeBand band;
    band.area.width = (static_cast<int>(characters.size()) * 8 + 8) * f;
    band.area.height = 24 * f;
    band.area.x = place.x + place.width / 2 - band.area.width / 2;
    const int below = place.y + place.height;
    band.area.y = height - below >= band.area.height ? below : below - band.area.height;
    for (const char c : characters) {
        for (const std::uint8_t row : glyphFor(static_cast<unsigned char>(c))) {
            band.ink += std::popcount(row) * f * f;
        }
    }
    return band;
}

bool inside(const Geometry& area, int x, int y) {
    return x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
}

/// Checks a capture of a fullscreen window against the picture it froze, scaled as `mode`
/// places it: equal (within one step of a channel where smoothed) everywhere but the
/// notice's band, which holds exactly the notice's letters, where the picture does not.
void expectFrozenPicture(const RgbImage& shown, const GifAnimation& recording, std::size_t frame,
                         ScaleMode mode, const std::string& notice) {
    const std::vector<std::uint8_t> picture = recording.pictureAfter(frame);
    const Placement place = placePicture(shown.width, shown.height, mode);
    const RgbImage wanted = expectedWindow(
        [&](int x, int y) {
            const std::size_t i = picture[static_cast<std::size_t>(y * 640 + x)] * 3U;
            return unsigned{recording.palette[i]} << 16 | unsigned{recording.palette[i + 1]} << 8 |
                   recording.palette[i + 2];
        },
        shown.width, shown.height, place, place.smoothed());
    const NoticeBand band = noticeBand(notice, shown.width, shown.height, place);
    const int tolerance = place.smoothed() ? 1 : 0;
    int differing = 0;
    int ink = 0;
    int band_differs = 0;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            const unsigned a = shown.rgbAt(x, y);
            const unsigned b = wanted.rgbAt(x, y);
            if (inside(band.area, x, y)) {
                ink += a == 0xFFFFFF;
                band_differs += a != b;
                EXPECT_TRUE(a == 0xFFFFFF || a == 0) << "ink or paper at " << x << "," << y;
                continue;
            }
            for (const int shift : {16, 8, 0}) {
                differing += std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                      static_cast<int>((b >> shift) & 0xFF)) > tolerance;
            }
        }
    }
    EXPECT_EQ(differing, 0) << "channels off the picture's own";
    EXPECT_EQ(ink, band.ink) << "the notice's letters in the window";
    EXPECT_GT(band_differs, band.ink / 2) << "the recording holds none of the notice";
}

TEST(DesktopWindow, FullscreenFillsCommonScreensSharpOrCrispAndNoticesStayOutOfRecordings) {
    if (!fs::exists("/usr/bin/openbox")) {
        GTEST_SKIP() << "openbox is not installed";
    }
    for (const auto& [width, height] : {std::pair{1366, 768}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        PrivateDisplay display(std::to_string(width) + "x" + std::to_string(height) + "x24", true);
        ASSERT_FALSE(display.name().empty());
        const fs::path folder = freshFolder("fullscreen");
        const fs::path gif = folder / "run.gif";
        BackgroundProcess run(TIDEPOOL_BIN,
                              {"--mute", "--type", "x", "--seconds", "60", "--gif", gif.string()},
                              {{"DISPLAY", display.name()}});
        const std::string id = windowOn(display.name(), "tidepool");
        ASSERT_FALSE(id.empty()) << run.err();
        const auto keys = [&](const std::string& chord) {
            shell("DISPLAY=" + display.name() + " xdotool key --window " + id + " " + chord);
        };
        sleepFor(1500ms); // into the waves
        keys("alt+Return");
        sleepFor(800ms);
        const Geometry full = geometryOf(id, display.name());
        ASSERT_EQ(full.width, width);
        ASSERT_EQ(full.height, height);
        // Paused, the picture holds still: the window against the recording's last picture.
        keys("Pause");
        sleepFor(700ms);
        const RgbImage sharp = captureDisplay(display.name(), folder, "sharp");
        keys("x"); // ends the pause, and is dropped
        sleepFor(300ms);
        keys("ctrl+shift+F9");
        sleepFor(500ms);
        keys("Pause");
        sleepFor(700ms);
        const RgbImage crisp = captureDisplay(display.name(), folder, "crisp");
        run.signal(SIGTERM);
        ASSERT_EQ(run.waitFor(10s), 0) << run.err();

        // The pauses are the last two frames the recording holds long (the title's blinking
        // holds some before them), the second one its last.
        const GifAnimation recording = readGif(gif.string());
        std::vector<std::size_t> held;
        for (std::size_t i = 0; i < recording.frames.size(); ++i) {
            if (recording.frames[i].delay_cs >= 40) {
                held.push_back(i);
            }
        }
        ASSERT_GE(held.size(), 2U);
        ASSERT_EQ(held.back(), recording.frames.size() - 1);
        const std::string paused = "Paused - any key goes on";
        {
            SCOPED_TRACE("sharp");
            expectFrozenPicture(sharp, recording, held[held.size() - 2], ScaleMode::sharp, paused);
        }
        {
            SCOPED_TRACE("crisp, after Ctrl+Shift+F9");
            expectFrozenPicture(crisp, recording, held.back(), ScaleMode::crisp, paused);
        }
    }
}

TEST(DesktopWindow, ALostDisplayEndsTheRunAtOnceWithItsRecording) {
    PrivateDisplay display("1024x768x24", false);
    ASSERT_FALSE(display.name().empty());
    const fs::path folder = freshFolder("lost");
    const fs::path wav = folder / "run.wav";
    auto environment = diskSound(folder);
    environment.emplace_back("DISPLAY", display.name());
    BackgroundProcess run(TIDEPOOL_BIN, {"--type", "x", "--wav", wav.string()}, environment);
    ASSERT_FALSE(windowOn(display.name(), "tidepool").empty()) << run.err();
    sleepFor(1500ms);
    display.kill();
    const auto killed = std::chrono::steady_clock::now();
    ASSERT_EQ(run.waitFor(5s), 1) << run.err();
    EXPECT_LT(std::chrono::steady_clock::now() - killed, 1s);
    EXPECT_EQ(run.err(), "tidepool: the display was lost (the connection to the X server broke)\n");
    EXPECT_GT(readWav(wav.string()).samples.size(), 48'000U);
}

TEST(DesktopWindow, ADisplayLostAtThePromptSaysSoOnALineOfItsOwn) {
    PrivateDisplay display("1024x768x24", false);
    ASSERT_FALSE(display.name().empty());
    const fs::path folder = freshFolder("lost-at-prompt");
    auto environment = diskSound(folder);
    environment.emplace_back("DISPLAY", display.name());
    // A terminal of its own, where the prompt after "*Break*" waits for a key.
    BackgroundProcess run("/usr/bin/script",
                          {"-qfec",
                           std::string(TIDEPOOL_BIN) + " --type x --type-at 2:ctrl+break --wav " +
                               (folder / "run.wav").string(),
                           "/dev/null"},
                          environment);
    ASSERT_FALSE(windowOn(display.name(), "tidepool").empty()) << run.err();
    for (int i = 0; i < 100 && run.out().find("system") == std::string::npos; ++i) {
        sleepFor(50ms);
    }
    ASSERT_NE(run.out().find("Hit any key to return to system"), std::string::npos) << run.out();
    display.kill();
    ASSERT_EQ(run.waitFor(5s), 1) << run.out();
    const std::string shown = run.out();
    EXPECT_NE(shown.find("return to system\r\ntidepool: the display was lost"), std::string::npos)
        << shown;
    EXPECT_GT(readWav((folder / "run.wav").string()).samples.size(), 0U);
}

/// The names in a folder that an unfinished output leaves: its temporary files.
std::vector<std::string> temporaryNamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const std::string& name : namesIn(folder.string())) {
        if (name.front() == '.') {
            names.push_back(name);
        }
    }
    return names;
}

TEST(DesktopWindow, AWindowDestroyedByAnotherProgramEndsTheRunWithItsRecordings) {
    PrivateDisplay display("1024x768x24", false);
    ASSERT_FALSE(display.name().empty());
    const fs::path folder = freshFolder("destroyed");
    auto environment = diskSound(folder);
    environment.emplace_back("DISPLAY", display.name());
    BackgroundProcess run(TIDEPOOL_BIN,
                          {"--type", "x", "--wav", (folder / "run.wav").string(), "--gif",
                           (folder / "run.gif").string()},
                          environment);
    const std::string id = windowOn(display.name(), "tidepool");
    ASSERT_FALSE(id.empty()) << run.err();
    sleepFor(1000ms);
    shell("DISPLAY=" + display.name() + " xdotool windowclose " + id);
    ASSERT_EQ(run.waitFor(5s), 1) << run.err();
    EXPECT_EQ(run.err(), "tidepool: the window was lost (another program destroyed it)\n");
    EXPECT_GT(readWav((folder / "run.wav").string()).samples.size(), 48'000U);
    EXPECT_FALSE(readGif((folder / "run.gif").string()).frames.empty());
    EXPECT_EQ(temporaryNamesIn(folder), std::vector<std::string>{});
}

TEST(DesktopWindow, AServerLostWhileTheWindowOpensEndsTheRunWithItsRecording) {
    // From before SDL has its connection to after the window shows.
    for (const auto apart : {0ms, 20ms, 35ms, 45ms, 55ms, 65ms, 80ms}) {
        SCOPED_TRACE(std::to_string(apart.count()) + " ms");
        PrivateDisplay display("1024x768x24", false);
        ASSERT_FALSE(display.name().empty());
        const fs::path folder = freshFolder("lost-opening");
        auto environment = diskSound(folder);
        environment.emplace_back("DISPLAY", display.name());
        BackgroundProcess run(TIDEPOOL_BIN, {"--type", "x", "--wav", (folder / "run.wav").string()},
                              environment);
        sleepFor(apart);
        display.kill();
        const auto status = run.waitFor(5s);
        const std::string err = run.err();
        // The loss, or a server gone before SDL could reach it: then no window opens.
        if (err.find("cannot open a window") != std::string::npos) {
            EXPECT_EQ(status, exit_status::no_graphics_mode) << err;
        } else {
            EXPECT_EQ(status, exit_status::failed) << err;
            EXPECT_TRUE(err.ends_with(
                "tidepool: the display was lost (the connection to the X server broke)\n"))
                << err;
        }
        EXPECT_EQ(err.find("X connection"), std::string::npos) << err;
        EXPECT_TRUE(fs::exists(folder / "run.wav")) << err;
        EXPECT_EQ(temporaryNamesIn(folder), std::vector<std::string>{});
    }
}

TEST(DesktopWindow, ASecondCtrlCEndsTheWindowAtOnceLeavingNoTemporaryFile) {
    const fs::path folder = freshFolder("second-interrupt");
    BackgroundProcess run(TIDEPOOL2_BIN, {"--type", "x", "--gif", (folder / "run.gif").string()},
                          diskSound(folder));
    ASSERT_FALSE(windowOf("tidepool2").empty()) << run.err();
    ASSERT_FALSE(temporaryNamesIn(folder).empty()) << "the recording goes on";
    run.signal(SIGINT); // noted: tidepool2 takes it at its next key
    sleepFor(200ms);
    run.signal(SIGINT);
    EXPECT_EQ(run.waitFor(5s), -SIGINT) << run.err();
    EXPECT_EQ(temporaryNamesIn(folder), std::vector<std::string>{});
}

TEST(DesktopWindow, SignalsEndTheWindowsRunWithItsRecording) {
    for (const int number : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(number);
        const fs::path folder = freshFolder("signal");
        const fs::path wav = folder / "run.wav";
        BackgroundProcess run(TIDEPOOL2_BIN, {"--type", "x", "--wav", wav.string()},
                              diskSound(folder));
        ASSERT_FALSE(windowOf("tidepool2").empty()) << run.err();
        sleepFor(1000ms);
        run.signal(number);
        ASSERT_EQ(run.waitFor(10s), 0) << run.err();
        EXPECT_GT(readWav(wav.string()).samples.size(), 40'000U);
    }
}

/// What a desktop's logout or shutdown does: SIGTERM or SIGHUP while the X server goes down,
/// in either order or at the same moment, or the window asked to close as the server goes
/// (and the display going alone while paused, where the platform waits on its own). Every
/// run ends within a second with its WAV complete, by the signal or the close (status 0,
/// nothing said) or by the lost display (status 1, its one line).
TEST(DesktopWindow, ALogoutEndsTheRunWithinASecondWithItsRecording) {
    enum class First { signal, display, neither };
    enum class State { title, waves, paused };
    constexpr int asked_to_close = -1;
    const struct Case {
        const char* name;
        First first;
        State state;
        int end; // a signal's number, asked_to_close, or 0: the display goes alone
    } cases[] = {
        {"the signal first, at the title", First::signal, State::title, SIGTERM},
        {"the signal first, in the waves", First::signal, State::waves, SIGHUP},
        {"the display first, at the title", First::display, State::title, SIGHUP},
        {"the display first, in the waves", First::display, State::waves, SIGTERM},
        {"the display alone, paused in the waves", First::display, State::paused, 0},
        {"the same moment, at the title", First::neither, State::title, SIGTERM},
        {"the same moment, in the waves", First::neither, State::waves, SIGHUP},
        {"closed, the display going at once, at the title", First::neither, State::title,
         asked_to_close},
        {"closed, the display going at once, in the waves", First::neither, State::waves,
         asked_to_close},
    };
    constexpr auto apart = 5ms; // between the first and the second of a logout's two ends
    // Side by side, each on an X server of its own, so that the table takes the time of one
    // run; one thread starts and ends them all.
    const std::size_t count = std::size(cases);
    std::deque<PrivateDisplay> displays;
    std::deque<BackgroundProcess> runs;
    std::vector<fs::path> wavs;
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < count; ++i) {
        displays.emplace_back("1024x768x24", false);
        ASSERT_FALSE(displays[i].name().empty());
        wavs.push_back(freshFolder("logout-" + std::to_string(i)) / "run.wav");
        auto environment = diskSound(wavs[i].parent_path());
        environment.emplace_back("DISPLAY", displays[i].name());
        std::vector<std::string> args{"--wav", wavs[i].string()};
        if (cases[i].state != State::title) {
            args.insert(args.end(), {"--type", "x"});
        }
        runs.emplace_back(TIDEPOOL_BIN, args, environment);
    }
    for (std::size_t i = 0; i < count; ++i) {
        ids.push_back(windowOn(displays[i].name(), "tidepool"));
        ASSERT_FALSE(ids[i].empty()) << cases[i].name << ": " << runs[i].err();
    }
    sleepFor(1200ms);
    for (std::size_t i = 0; i < count; ++i) {
        if (cases[i].state == State::paused) {
            shell("DISPLAY=" + displays[i].name() + " xdotool key --window " + ids[i] + " Pause");
        }
    }
    sleepFor(300ms);
    std::vector<std::chrono::steady_clock::time_point> ended(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Case& c = cases[i];
        const auto end = [&] {
            if (c.end == asked_to_close) {
                shell("DISPLAY=" + displays[i].name() + " " + ASK_TO_CLOSE_BIN + " " + ids[i]);
            } else if (c.end != 0) {
                runs[i].signal(c.end);
            }
        };
        if (c.first == First::display) {
            displays[i].kill();
            if (c.end != 0) {
                sleepFor(apart);
                end();
            }
        } else {
            end();
            if (c.first == First::signal) {
                sleepFor(apart);
            }
            displays[i].kill();
        }
        ended[i] = std::chrono::steady_clock::now();
    }
    std::vector<std::optional<int>> statuses(count);
    std::vector<std::chrono::steady_clock::duration> took(count);
    const auto give_up = std::chrono::steady_clock::now() + 3s;
    for (bool waiting = true; waiting && std::chrono::steady_clock::now() < give_up;) {
        waiting = false;
        for (std::size_t i = 0; i < count; ++i) {
            if (!statuses[i]) {
                statuses[i] = runs[i].waitFor(0ms);
                took[i] = std::chrono::steady_clock::now() - ended[i];
                waiting = waiting || !statuses[i];
            }
        }
        sleepFor(5ms);
    }
    const std::string lost =
        "tidepool: the display was lost (the connection to the X server broke)\n";
    for (std::size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::string err = runs[i].err();
        if (!statuses[i]) {
            ADD_FAILURE() << "still running 3 s after the end: " << err;
            continue;
        }
        EXPECT_LT(took[i], 1s);
        EXPECT_TRUE((*statuses[i] == 0 && err.empty()) || (*statuses[i] == 1 && err == lost))
            << "status " << *statuses[i] << ": " << err;
        // The sound of the whole run: at least the 1.5 s waited after the window showed.
        EXPECT_GT(readWav(wavs[i].string()).samples.size(), 72'000U);
    }
}

} // namespace
} // namespace tidepool::testing
