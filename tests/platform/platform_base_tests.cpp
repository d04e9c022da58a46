// What every back-end shares: the pace the platform's keys set, when the readout is made,
// and a recorder that fails while the run goes on. A back-end of its own drives the frames
// on virtual time.

#include "platform/platform_base.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tidepool {
namespace {

class TestBackEnd final : public PlatformBase {
public:
    explicit TestBackEnd(int fps) : PlatformBase(paced(fps), BreakHandling::immediate) {}
    bool consoleInteractive() const override { return false; }
    using PlatformBase::askForScreenshot;
    using PlatformBase::askToToggleRecording;
    using PlatformBase::fasterPace;
    using PlatformBase::slowerPace;
    std::int64_t time() const { return now_ns_; }
    std::vector<std::string> readouts;

protected:
    std::int64_t now() override { return now_ns_; }
    void idleUntil(std::int64_t deadline_ns) override { now_ns_ = std::max(now_ns_, deadline_ns); }
    std::int64_t dayStart() const override { return 0; }
    bool keysCanArrive() const override { return false; }
    void showReadout(std::string_view text, const ReadoutValues& /*values*/) override {
        readouts.emplace_back(text);
    }

private:
    static RunOptions paced(int fps) {
        RunOptions options;
        options.fps = fps;
        return options;
    }
    std::int64_t now_ns_ = 0;
};

void frame(TestBackEnd& platform) {
    platform.frameStart();
    platform.frameEnd();
}

TEST(Pace, StepsAlongALadderThrough60WithinOneTo480FramesASecond) {
    struct Case {
        int fps;
        const char* presses; ///< + the next faster pace, - the next slower
        int expected;
    };
    const Case cases[] = {
        {60, "-", 45},      {60, "+", 90},        {60, "---", 20},       {60, "++", 120},
        {60, "-+", 60},     {60, "--++", 60},     {60, "+-", 60},        {60, "++++", 480},
        {60, "+++++", 480}, {60, "---------", 1}, {60, "----------", 1}, {1, "-+", 2},
        {3, "+", 5},        {50, "-", 45},        {50, "+", 60},         {7, "-", 5},
        {1000, "+", 1000},  {1000, "-", 480},     {0, "+", 0},           {0, "-", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fps) + " " + c.presses);
        TestBackEnd platform(c.fps);
        frame(platform);
        for (const char* press = c.presses; *press != '\0'; ++press) {
            *press == '+' ? platform.fasterPace() : platform.slowerPace();
        }
        frame(platform);
        const std::int64_t start = platform.time();
        frame(platform);
        const std::int64_t expected = c.expected > 0 ? 1'000'000'000 / c.expected : 0;
        // A frame ends on the whole nanosecond: one more or less than the exact share.
        EXPECT_NEAR(platform.time() - start, expected, 1) << "one frame at the new pace";
    }
}

TEST(Readout, IsMadeAtAFramesEndOnlyWhenItsValuesChanged) {
    TestBackEnd platform(60);
    int beam = 10;
    int texts_made = 0;
    platform.setReadout({[&] {
                             ReadoutValues values;
                             values.waves = true;
                             values.beam_width = beam;
                             return values;
                         },
                         [&](const ReadoutValues& values) {
                             ++texts_made;
                             return std::to_string(values.beam_width) + " at " +
                                    std::to_string(values.fps);
                         }});
    EXPECT_TRUE(platform.readouts.empty()) << "nothing before a frame's end";
    for (int i = 0; i < 5; ++i) {
        frame(platform);
    }
    beam = 11;
    frame(platform);
    frame(platform);
    platform.fasterPace();
    frame(platform);
    frame(platform);
    EXPECT_EQ(platform.readouts, (std::vector<std::string>{"10 at 60", "11 at 60", "11 at 90"}));
    EXPECT_EQ(texts_made, 3);
}

/// What one recorder was handed, and the frame at which it was dropped.
struct RecorderLog {
    int pictures = 0;
    int frames = 0;
    int finished = 0;
    std::int64_t dropped_after_frame = -1;
};

/// A recorder that fails at its `fail_at`th picture (never at 0), and at its finish when
/// `fail_at_finish`; it notes every call and when it is dropped.
class LoggingRecorder final : public Recorder {
public:
    LoggingRecorder(RecorderLog& log, const PlatformBase& platform, int fail_at,
                    bool fail_at_finish = false)
        : log_(log), platform_(platform), fail_at_(fail_at), fail_at_finish_(fail_at_finish) {}
    ~LoggingRecorder() override { log_.dropped_after_frame = platform_.framesDone(); }
    void pictureShown(const Screen&, const ChangedRows&, std::int64_t) override {
        if (++log_.pictures == fail_at_) {
            throw std::runtime_error("cannot write 'a.gif': No space left on device");
        }
    }
    void frameShown(std::int64_t, const Screen&) override { ++log_.frames; }
    void finish(const Screen&, std::int64_t, std::int64_t) override {
        ++log_.finished;
        if (fail_at_finish_) {
            throw std::runtime_error("cannot write 'b.png': one\ncannot write 'c.png': two");
        }
    }

private:
    RecorderLog& log_;
    const PlatformBase& platform_;
    int fail_at_;
    bool fail_at_finish_;
};

TEST(Recorders, OneThatFailsDuringTheRunIsDroppedAtOnceAndTheRestGoOn) {
    const std::string during_run = "cannot write 'a.gif': No space left on device";
    const std::vector<std::string> at_end{"cannot write 'b.png': one", "cannot write 'c.png': two"};
    // Told at once when something tells them, else given by finish() with those of the end.
    for (const bool telling : {false, true}) {
        SCOPED_TRACE(telling ? "told at once" : "given at the end");
        TestBackEnd platform(60);
        std::vector<std::pair<std::string, std::int64_t>> told; // and the frame
        if (telling) {
            platform.tellFailuresTo(
                [&](const std::string& line) { told.emplace_back(line, platform.framesDone()); });
        }
        RecorderLog failing;
        RecorderLog steady;
        RecorderLog failing_at_end;
        platform.addRecorder(std::make_unique<LoggingRecorder>(failing, platform, 3));
        platform.addRecorder(std::make_unique<LoggingRecorder>(steady, platform, 0));
        platform.addRecorder(std::make_unique<LoggingRecorder>(failing_at_end, platform, 0, true));
        for (int i = 0; i < 10; ++i) {
            platform.frameStart();
            platform.screen().setPixel(i, 0, 9); // each frame a new picture
            EXPECT_NO_THROW(platform.frameEnd()) << "frame " << i + 1;
        }
        EXPECT_EQ(failing.pictures, 3);
        EXPECT_EQ(failing.frames, 2) << "nothing more after its failure";
        EXPECT_EQ(failing.dropped_after_frame, 3) << "its unfinished file goes at once";
        EXPECT_EQ(steady.pictures, 10);
        EXPECT_EQ(steady.frames, 10);
        const std::vector<std::string> failures = platform.finish();
        EXPECT_EQ(failing.finished, 0);
        EXPECT_EQ(steady.finished, 1);
        EXPECT_EQ(failing_at_end.finished, 1);
        std::vector<std::string> expected = at_end;
        if (telling) {
            EXPECT_EQ(told, (std::vector<std::pair<std::string, std::int64_t>>{{during_run, 3}}));
            EXPECT_EQ(platform.failuresTold(), 1);
        } else {
            expected.insert(expected.begin(), during_run);
        }
        EXPECT_EQ(failures, expected) << "each line once, those of the run first";
    }
}

/// What a person's requests reached a recorder as: "s" a screenshot, "r" a recording
/// toggled, "|" a picture shown.
class RequestLog final : public Recorder {
public:
    explicit RequestLog(std::string& log) : log_(log) {}
    void pictureShown(const Screen&, const ChangedRows&, std::int64_t) override { log_ += '|'; }
    void screenshotAsked(const Screen&) override { log_ += 's'; }
    void recordingToggled(const Screen&, std::int64_t) override { log_ += 'r'; }

private:
    std::string& log_;
};

TEST(Recorders, EveryRequestOfAPersonReachesThemThoughSeveralComeBetweenTwoPictures) {
    struct Case {
        const char* asked; ///< before each frame: s a screenshot, r a recording toggled, | a frame
        const char* reached;
    };
    // A window takes every event that came since the last picture at once: a quick double
    // press of a chord is two requests (a recording started and stopped, two screenshots).
    const Case cases[] = {
        {"s|", "s|"},           {"ss|", "ss|"},   {"rr|", "rr|"}, {"rrr|", "rrr|"},
        {"srsr|s|", "ssrr|s|"}, {"r|r|", "r|r|"}, {"||", "||"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        TestBackEnd platform(60);
        std::string log;
        platform.addRecorder(std::make_unique<RequestLog>(log));
        int x = 0;
        for (const char* ask = c.asked; *ask != '\0'; ++ask) {
            if (*ask == 's') {
                platform.askForScreenshot();
            } else if (*ask == 'r') {
                platform.askToToggleRecording();
            } else {
                platform.frameStart();
                platform.screen().setPixel(x++, 0, 9); // each frame a new picture
                platform.frameEnd();
            }
        }
        EXPECT_EQ(log, c.reached);
    }
}

} // namespace
} // namespace tidepool
