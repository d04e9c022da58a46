#pragma once

#include "core/program.h"
#include "core/rules.h"
#include "platform/headless/headless_platform.h"
#include "platform/pc/speaker_timeline.h"
#include "platform/recorder.h"
#include "platform/run_options.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// Skips the rest of a test that only fits POSIX (symbolic links, permission bits, ulimit,
/// tmpfs, signals), saying why, where the tests run on Windows.
#ifdef _WIN32
#define TIDEPOOL_POSIX_ONLY(why) GTEST_SKIP() << "POSIX only: " << (why)
#else
#define TIDEPOOL_POSIX_ONLY(why) static_cast<void>(why)
#endif

namespace tidepool::testing {

/// For suites run once for each program: INSTANTIATE_TEST_SUITE_P(BothPrograms, Suite,
/// bothPrograms(), programName).
inline auto bothPrograms() {
    return ::testing::Values(Variant::tidepool, Variant::tidepool2);
}
inline std::string programName(const ::testing::TestParamInfo<Variant>& info) {
    return info.param == Variant::tidepool ? "tidepool" : "tidepool2";
}

/// Keeps every change of the speaker's drive, for tests that look at what was played.
struct SpeakerLog final : Recorder {
    void speakerChanged(std::int64_t tick, std::uint16_t divisor) override {
        timeline.record(tick, divisor);
    }
    SpeakerTimeline timeline;
};

/// A program on a headless platform, for driving its operations one by one.
struct ProgramRig {
    explicit ProgramRig(Variant variant = Variant::tidepool, RunOptions options = {});
    Rules rules;
    HeadlessPlatform platform;
    Program program;
    const SpeakerLog* speaker_log = nullptr;
    /// Every change of the speaker's drive so far.
    const std::vector<SpeakerChange>& speakerChanges() const {
        return speaker_log->timeline.changes();
    }
    WaveState& s() { return program.state(); }
    const WaveState& s() const { return program.state(); }
    /// pi and the start values with their tables, as start-up leaves them (no title).
    void startValues();
};

/// The result of a whole run in this process.
struct RunResult {
    int status = 0;
    std::string out; ///< standard output
    std::unique_ptr<HeadlessPlatform> platform;
};

/// Runs a program headless in this process with the given keys and options.
RunResult runHeadless(Variant variant, RunOptions options,
                      const std::vector<std::pair<std::string, std::string>>& environment = {});

/// Keys from key names; fails the test on a bad name.
std::vector<KeyPress> keys(std::string_view names);
/// Options that type the keys ahead, or just before a frame.
RunOptions typing(std::string_view names);
RunOptions typingAt(std::int64_t frame, std::string_view names);

/// A stretch of constant drive in a speaker signal: a tone (sign changes inside) or
/// silence (all samples 0).
struct Segment {
    bool tone = false;
    std::size_t first = 0;  ///< first sample
    std::size_t length = 0; ///< samples
    double hz = 0.0;        ///< for a tone, from its periods
};
std::vector<Segment> segments(const std::vector<std::int16_t>& samples);

/// Samples of a length in tone ticks at 48 kHz.
double ticksToSamples(double ticks);

/// The colours that occur in a column of the screen, rows top..bottom.
std::vector<int> columnColours(const Screen& screen, int x, int top = 0,
                               int bottom = Screen::height_px - 1);
/// The rows of a column that hold a given colour.
std::vector<int> rowsWithColour(const Screen& screen, int x, int colour);
/// Whether a rectangle of the screen is all colour 0.
bool blank(const Screen& screen, int x1, int y1, int x2, int y2);

} // namespace tidepool::testing
