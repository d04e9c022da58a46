// What every back-end shares: the pace the platform's keys set, and when the readout is
// made. A back-end of its own drives the frames on virtual time.

#include "platform/platform_base.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tidepool {
namespace {

class TestBackEnd final : public PlatformBase {
public:
    explicit TestBackEnd(int fps) : PlatformBase(paced(fps), BreakHandling::immediate) {}
    bool consoleInteractive() const override { return false; }
    using PlatformBase::fasterPace;
    using PlatformBase::slowerPace;
    std::int64_t time() const { return now_ns_; }
    std::vector<std::string> readouts;

protected:
    std::int64_t now() override { return now_ns_; }
    void idleUntil(std::int64_t deadline_ns) override { now_ns_ = std::max(now_ns_, deadline_ns); }
    std::int64_t dayStart() const override { return 0; }
    bool keysCanArrive() const override { return false; }
    void showReadout(std::string_view text) override { readouts.emplace_back(text); }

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

} // namespace
} // namespace tidepool
