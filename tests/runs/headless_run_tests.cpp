// Whole headless runs of the programs: the pictures after key sequences, the speaker's
// recording, the run options and repeatability.

#include "support/files_and_processes.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

namespace tidepool::testing {
namespace {

// Reads the whole file unformatted, so two outputs can be compared byte for byte. A file that
// cannot be opened gives an empty string rather than an error, so callers check the exit status of
// the run as well.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(HeadlessRun, ZeroBasedBeamsAfterXAnd3) {
    const std::string png = tempPath("beams.png");
    const ProcessResult result = runBinary(
        TIDEPOOL_BIN, {"--headless", "--type", "x 3", "--frames", "100", "--screenshot", png});
    ASSERT_EQ(result.status, 0) << result.err;
    const IndexedImage image = readPng(png);
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 480);
    EXPECT_EQ(image.bit_depth, 8);
    EXPECT_EQ(image.colour_type, 3) << "indexed";
    // Sixteen colours of three bytes each make 48, so colour 9 starts at byte 9 * 3 = 27 and ends
    // before byte 30.
    ASSERT_EQ(image.palette.size(), 48U);
    EXPECT_EQ(std::vector(image.palette.begin() + 27, image.palette.begin() + 30),
              (std::vector<std::uint8_t>{85, 85, 255}))
        << "colour 9 is light blue";
    // 64 beams of width 10; beam m covers columns 10(m-1)..10m in colour 9 + (m mod 6) and
    // reaches from row 240 up or down to the sum of the waves at its right-hand edge.
    for (int m = 1; m <= 64; ++m) {
        // Samples the middle of the beam, clear of both its edges: x is 5 for beam 1 and 635 for
        // beam 64.
        const int x = 10 * (m - 1) + 5;
        // The colours cycle through 9 to 14: beam 1 has 10, beam 5 has 14, beam 6 wraps to 9 and
        // beam 64 has 13.
        const int colour = 9 + m % 6;
        std::vector<int> rows;
        for (int y = 0; y < 480; ++y) {
            const int pixel = image.at(x, y);
            ASSERT_TRUE(pixel == 0 || pixel == colour) << "column " << x << " row " << y;
            if (pixel == colour) {
                rows.push_back(y);
            }
        }
        // Must stop the test here, since front() and back() below are undefined on an empty
        // vector.
        ASSERT_FALSE(rows.empty()) << "beam " << m;
        EXPECT_TRUE(rows.front() == 240 || rows.back() == 240) << "beam " << m;
        // The rows were gathered in rising order, so a gap would make the span larger than the
        // count. Rows 200 to 240, for example, span 41 and must number 41.
        EXPECT_EQ(rows.back() - rows.front() + 1, static_cast<int>(rows.size())) << "solid";
        // Together with the next check this holds a beam to at most 200 rows either side of row
        // 240.
        EXPECT_GE(rows.front(), 40);
        EXPECT_LE(rows.back(), 440);
    }
}

TEST(HeadlessRun, TitleTunesOfBothProgramsInTheRecording) {
    struct Case {
        const char* binary;
        std::vector<double> hz;
    };
    // Each tune climbs five notes and comes back down. The two programs' pitches differ by about 1
    // % on the first note and less on the highest, so the tolerance of 0.2 % used below still
    // tells them apart.
    const std::vector<Case> cases{
        {TIDEPOOL_BIN, {523, 554, 587, 622, 659, 622, 587, 554, 523}},
        {TIDEPOOL2_BIN, {528.2, 561.0, 594.2, 627.0, 660.3, 627.0, 594.2, 561.0, 528.2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.binary);
        const std::string path = tempPath("tune.wav");
        const ProcessResult result =
            runBinary(c.binary, {"--headless", "--seconds", "2", "--wav", path});
        ASSERT_EQ(result.status, 0) << result.err;
        const WavFile wav = readWav(path);
        EXPECT_EQ(wav.sample_rate, 48'000);
        EXPECT_EQ(wav.channels, 1);
        EXPECT_EQ(wav.bits, 16);
        // Two seconds at 48 000 samples per second; the title must not shorten or lengthen the
        // recording.
        EXPECT_EQ(wav.samples.size(), 96'000U);
        std::vector<Segment> parts = segments(wav.samples);
        ASSERT_FALSE(parts.front().tone) << "silent until the tune";
        // With the leading silence gone, note n is at index 2n and the silence after it at 2n + 1,
        // which makes 18 parts for nine notes.
        parts.erase(parts.begin());
        ASSERT_EQ(parts.size(), 18U);
        for (std::size_t note = 0; note < 9; ++note) {
            const Segment& tone = parts[2 * note];
            EXPECT_TRUE(tone.tone);
            EXPECT_NEAR(tone.hz, c.hz[note], c.hz[note] * 0.002) << "note " << note;
            EXPECT_NEAR(static_cast<double>(tone.length), ticksToSamples(49), 1.0) << note;
            const Segment& silence = parts[2 * note + 1];
            EXPECT_FALSE(silence.tone);
            // The silence after the last note runs on to the end of the recording, so its length
            // says nothing about the gap between notes.
            if (note < 8) {
                EXPECT_NEAR(static_cast<double>(silence.length), ticksToSamples(6), 1.0) << note;
            }
        }
        // The speaker is either off or at one of two levels, so any value in between would mean
        // that the wave had been filtered, scaled or mixed.
        for (const std::int16_t sample : wav.samples) {
            ASSERT_TRUE(sample == 0 || sample == 16'384 || sample == -16'384);
        }
    }
}

TEST(HeadlessRun, ARefusedCommandBeepsOnce) {
    // From width 10, five "-" are accepted and the sixth is refused.
    const std::string path = tempPath("beep.wav");
    const ProcessResult result = runBinary(
        TIDEPOOL_BIN, {"--headless", "--type", "x - - - - - -", "--frames", "30", "--wav", path});
    ASSERT_EQ(result.status, 0) << result.err;
    std::vector<Segment> tones;
    for (const Segment& s : segments(readWav(path).samples)) {
        if (s.tone) {
            tones.push_back(s);
        }
    }
    ASSERT_EQ(tones.size(), 10U) << "nine title notes and one beep";
    // The title tune plays before the typed commands take effect, so the last tone is the beep.
    EXPECT_NEAR(tones.back().hz, 880.6, 1.5);
    EXPECT_NEAR(static_cast<double>(tones.back().length), ticksToSamples(42), 1.0);
}

TEST(HeadlessRun, ABeepHoldsTheFrameOnlyInTheSecondProgram) {
    // Gives the virtual time in nanoseconds at which a run of ten frames ends, with the title
    // included.
    const auto endTime = [](Variant variant, const char* typed) {
        RunOptions options = typing(typed);
        options.frames = 10;
        return runHeadless(variant, options).platform->virtualTime();
    };
    // The two runs type equally many keys and differ only in the last, a refused "-" against an
    // accepted "1". The subtraction cancels the title and the ordinary frames and leaves what the
    // beep costs.
    const auto extra = [&](Variant variant) {
        return endTime(variant, "x - - - - - -") - endTime(variant, "x - - - - - 1");
    };
    EXPECT_EQ(extra(Variant::tidepool), 0);
    // Held for 32 ticks (54.9 ms) in place of one 16.7 ms frame.
    EXPECT_NEAR(static_cast<double>(extra(Variant::tidepool2)) / 1e6, 54.9 - 16.7, 2.0);
}

TEST(HeadlessRun, ShotsAtFramesAndTheEndAreTheScreenThen) {
    const std::string first = tempPath("f1.png");
    const std::string lines = tempPath("f5.png");
    const std::string end = tempPath("end.png");
    // The "1" typed at frame 3 switches from dots to lines, so the shots at frames 1 and 5 fall on
    // either side of it. The run ends at frame 6, one frame after the second shot.
    const ProcessResult result = runBinary(
        TIDEPOOL2_BIN, {"--headless", "--type", "x", "--type-at", "3:1", "--shot-at", "1:" + first,
                        "--shot-at", "5:" + lines, "--frames", "6", "--screenshot", end});
    ASSERT_EQ(result.status, 0) << result.err;
    const IndexedImage dots = readPng(first);
    const IndexedImage drawn = readPng(lines);
    int lit_dots = 0;
    int lit_lines = 0;
    // One index serves both pictures, which relies on their being the same size.
    for (std::size_t p = 0; p < dots.pixels.size(); ++p) {
        lit_dots += dots.pixels[p] != 0 ? 1 : 0;
        lit_lines += drawn.pixels[p] != 0 ? 1 : 0;
    }
    EXPECT_EQ(lit_dots, 639) << "one dot in each column but 0";
    EXPECT_GT(lit_lines, 639) << "lines join the samples";
    EXPECT_NE(fileBytes(end), fileBytes(lines)) << "the waves moved on";
}

TEST(HeadlessRun, RunsAreRepeatableToThePixelAndTheSample) {
    const auto run = [](const std::string& tag) {
        const std::string png = tempPath(tag + ".png");
        const std::string wav = tempPath(tag + ".wav");
        const ProcessResult result =
            runBinary(TIDEPOOL_BIN, {"--headless", "--type", "x 2 + + right up - - - - - - - - - 3",
                                     "--frames", "200", "--screenshot", png, "--wav", wav});
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this lambda
        // returns a string. The check matters: two runs that wrote no files would otherwise
        // compare as equal empty strings.
        EXPECT_EQ(result.status, 0);
        return fileBytes(png) + fileBytes(wav);
    };
    EXPECT_EQ(run("a"), run("b"));
}

TEST(HeadlessRun, LimitsEndTheRun) {
    // Nothing to end it: 600 s of virtual time at the title.
    RunOptions idle;
    const RunResult title = runHeadless(Variant::tidepool, idle);
    EXPECT_EQ(title.status, 0);
    EXPECT_EQ(title.platform->virtualTime(), 600'000'000'000);
    // Time spent at the title does not count as frames.
    EXPECT_EQ(title.platform->framesDone(), 0);
    // Unpaced frames take no virtual time.
    RunOptions unpaced = typing("x");
    unpaced.fps = 0;
    unpaced.frames = 500;
    const RunResult fast = runHeadless(Variant::tidepool, unpaced);
    EXPECT_EQ(fast.platform->framesDone(), 500);
    // What remains is mostly the title's own time; 500 frames paced at 60 per second would alone
    // take over 8 s.
    EXPECT_LT(fast.platform->virtualTime(), 2'000'000'000);
    // Paced frames at 30 per second.
    RunOptions paced = unpaced;
    paced.fps = 30;
    paced.frames = 301;
    const RunResult slow = runHeadless(Variant::tidepool, paced);
    // Both runs sit through the same title, so the difference is the time of the paced frames
    // alone: 301 at 1/30 s is about 10.03 s, inside the tolerance.
    EXPECT_NEAR(static_cast<double>(slow.platform->virtualTime() - fast.platform->virtualTime()) /
                    1e9,
                10.0, 0.05);
}

TEST(HeadlessRun, FramesAndSecondsRunToTheirEndAndUnpacedRunsEnd) {
    struct Case {
        const char* what;
        int fps;
        std::optional<std::int64_t> frames;
        std::optional<std::int64_t> seconds;
        std::int64_t frames_done;
    };
    // The expected counts follow from 60 frames to the second: 5 s gives 300 and the default 600 s
    // gives 36 000. The title's time is not taken off, or the 5 s case would end near frame 219.
    // When both limits are given, the one reached first ends the run.
    const std::vector<Case> cases{
        // Past 600 s of virtual time (frame 35 920 or so) to the frame asked for.
        {"--frames past 600 s", 60, 40'000, std::nullopt, 40'000},
        {"unpaced --frames past 600 s worth", 0, 40'000, std::nullopt, 40'000},
        // Unpaced frames count as 1/60 s each against --seconds: the waves start after
        // 1.35 s of title, the frames then end the run at 5 s.
        {"unpaced --seconds", 0, std::nullopt, 5, 300},
        {"unpaced --seconds before --frames", 0, 1'000, 5, 300},
        {"unpaced, nothing to end it", 0, std::nullopt, std::nullopt, 36'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunOptions options = typing("x");
        options.fps = c.fps;
        options.frames = c.frames;
        // Without a value the option keeps its default, which is how the last case comes to its
        // 600 s.
        if (c.seconds) {
            options.seconds_ns = *c.seconds * 1'000'000'000;
        }
        const RunResult run = runHeadless(Variant::tidepool, options);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.platform->framesDone(), c.frames_done);
    }
    // A run that cannot reach its frames (nobody leaves the title) ends after 600 s.
    RunOptions stuck;
    // A frame count lets a run go past 600 s in the first case above, but with no key typed no
    // frame ever comes, so the time limit has to hold here.
    stuck.frames = 10;
    const RunResult title = runHeadless(Variant::tidepool, stuck);
    EXPECT_EQ(title.platform->virtualTime(), 600'000'000'000);
}

} // namespace
} // namespace tidepool::testing
