// The title screen: its texts, the ring, the prompt's blinking and the key that ends it.

#include "support/test_support.h"

#include <gtest/gtest.h>

#include "app/run_program.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <numbers>
#include <set>
#include <sstream>

namespace tidepool::testing {
namespace {

constexpr std::int64_t ms = 1'000'000;

/// The run stopped at a moment of the title screen.
RunResult titleAt(Variant variant, std::int64_t at_ns, RunOptions options = {}) {
    options.seconds_ns = at_ns;
    return runHeadless(variant, std::move(options));
}

/// Whether the text cell (row, column), counted from 1, holds ink of the colour.
bool cellHas(const Screen& screen, int row, int column, int colour) {
    for (int y = (row - 1) * 16; y < row * 16; ++y) {
        for (int x = (column - 1) * 8; x < column * 8; ++x) {
            if (screen.pixel(x, y) == colour) {
                return true;
            }
        }
    }
    return false;
}

/// The columns of a text row whose cells hold ink of any colour but 0, left of the ring.
std::vector<int> inkedColumns(const Screen& screen, int row, int last_column = 66) {
    std::vector<int> columns;
    for (int column = 1; column <= last_column; ++column) {
        for (int colour = 1; colour < 16; ++colour) {
            if (cellHas(screen, row, column, colour)) {
                columns.push_back(column);
                break;
            }
        }
    }
    return columns;
}

/// Where each run of inked columns begins.
std::vector<int> groupStarts(const std::vector<int>& columns) {
    std::vector<int> starts;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i == 0 || columns[i] > columns[i - 1] + 1) {
            starts.push_back(columns[i]);
        }
    }
    return starts;
}

class TitleScreen : public ::testing::TestWithParam<Variant> {};

TEST_P(TitleScreen, TextsStandInTheirRowsColumnsAndColours) {
    const RunResult run = titleAt(GetParam(), 1000 * ms);
    const Screen& screen = run.platform->screen();
    struct Row {
        int row, colour;
        std::vector<int> starts;
        int last;
    };
    // Group starts as the text gives them; characters such as "'" and "-" are their own
    // ink, so the checked starts are the first of each run of blanks-separated words.
    const std::vector<Row> rows{
        {6, 11, {9, 32}, 42}, {8, 3, {9}, 65},      {9, 3, {9}, 58},
        {12, 7, {6, 30}, 40}, {15, 7, {6, 30}, 52}, {16, 7, {6, 30}, 55},
        {19, 7, {6, 30}, 34}, {24, 14, {27}, 51},   {27, 11, {28}, 43},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("row " + std::to_string(r.row));
        const std::vector<int> columns = inkedColumns(screen, r.row);
        ASSERT_FALSE(columns.empty());
        const std::vector<int> starts = groupStarts(columns);
        for (const int start : r.starts) {
            EXPECT_NE(std::find(starts.begin(), starts.end(), start), starts.end()) << start;
        }
        EXPECT_EQ(columns.front(), r.starts.front());
        EXPECT_EQ(columns.back(), r.last);
        for (const int column : columns) {
            EXPECT_TRUE(cellHas(screen, r.row, column, r.colour)) << "column " << column;
        }
    }
    for (const int empty : {1, 2, 3, 4, 5, 7, 10, 11, 20, 21, 22, 23, 25, 26, 28, 29, 30}) {
        EXPECT_TRUE(inkedColumns(screen, empty).empty()) << "row " << empty;
    }
}

TEST_P(TitleScreen, RingHas73DotsInOrderOnACircleClearOfTheText) {
    const RunResult run = titleAt(GetParam(), 1000 * ms);
    const Screen& screen = run.platform->screen();
    // The ring lies right of column 66; collect its dots.
    std::vector<std::pair<int, int>> dots;
    for (int y = 0; y < 480; ++y) {
        for (int x = 66 * 8; x < 640; ++x) {
            if (screen.pixel(x, y) != 0) {
                dots.emplace_back(x, y);
            }
        }
    }
    ASSERT_EQ(dots.size(), 72U) << "73 dots, the last over the first";
    double cx = 0, cy = 0;
    for (const auto& [x, y] : dots) {
        cx += x;
        cy += y;
    }
    cx /= 72;
    cy /= 72;
    const std::vector<int> colours{10, 13, 9, 12, 15, 11, 14};
    double radius = 0;
    for (const auto& [x, y] : dots) {
        radius += std::hypot(x - cx, y - cy) / 72;
    }
    EXPECT_GT(radius, 20);
    for (const auto& [x, y] : dots) {
        EXPECT_NEAR(std::hypot(x - cx, y - cy), radius, 1.0);
        // The angle from the centre, y growing downwards, gives the dot's place in order.
        double degrees = std::atan2(y - cy, x - cx) * 180.0 / std::numbers::pi;
        if (degrees < -1) {
            degrees += 360;
        }
        const int k = static_cast<int>(std::lround(degrees / 5.0)) % 72;
        const int expected = k == 0 ? 9 : colours[static_cast<std::size_t>(k % 7)];
        EXPECT_EQ(screen.pixel(x, y), expected) << "dot at " << k * 5 << " degrees";
    }
}

TEST_P(TitleScreen, PromptBlinksElevenThenFiveEveryHalfSecond) {
    // The tune returns about 0.74 s in (0.82 s in the second program); each phase then
    // lasts at least half a second.
    const int first_ms = GetParam() == Variant::tidepool ? 745 : 825;
    struct Moment {
        int at_ms, colour;
    };
    for (const Moment m :
         {Moment{first_ms + 20, 11}, Moment{first_ms + 480, 11}, Moment{first_ms + 580, 5},
          Moment{first_ms + 980, 5}, Moment{first_ms + 1150, 11}, Moment{first_ms + 1650, 5}}) {
        const RunResult run = titleAt(GetParam(), m.at_ms * ms);
        EXPECT_TRUE(cellHas(run.platform->screen(), 27, 28, m.colour)) << "at " << m.at_ms << " ms";
    }
    const RunResult before = titleAt(GetParam(), (first_ms - 30) * ms);
    EXPECT_TRUE(inkedColumns(before.platform->screen(), 27).empty()) << "not before the tune";
}

TEST_P(TitleScreen, APhaseSpanningMidnightStillLastsHalfASecond) {
    RunOptions options;
    options.clock_start_ns = (86'400LL * 1000 - 1000) * ms; // 23:59:59
    // The first phase starts at about 23:59:59.75 and would end past midnight.
    const int first_ms = GetParam() == Variant::tidepool ? 745 : 825;
    const RunResult during = titleAt(GetParam(), (first_ms + 400) * ms, options);
    EXPECT_TRUE(cellHas(during.platform->screen(), 27, 28, 11));
    const RunResult after = titleAt(GetParam(), (first_ms + 600) * ms, options);
    EXPECT_TRUE(cellHas(after.platform->screen(), 27, 28, 5));
}

TEST_P(TitleScreen, TheKeyThatEndsTheWaitIsConsumedAndLaterKeysWait) {
    // "2" ends the title and draws nothing; "3" then applies in the first frame.
    RunOptions options = typing("2 3");
    options.frames = 1;
    const RunResult run = runHeadless(GetParam(), options);
    EXPECT_EQ(run.status, 0);
    const Screen& screen = run.platform->screen();
    // Zero-based beams: column 5 is lit from row 240 towards its sum, not a single dot.
    EXPECT_GT(rowsWithColour(screen, 5, 10).size(), 1U);
    EXPECT_TRUE(blank(screen, 0, 0, 639, 39)) << "the title is gone";
}

TEST_P(TitleScreen, SpaceAtTheTitleOnlyStartsTheWaves) {
    RunOptions options = typing("space");
    options.frames = 5;
    const RunResult run = runHeadless(GetParam(), options);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.platform->framesDone(), 5);
}

TEST_P(TitleScreen, AKeyTypedAheadEndsTheWaitAfterOnePhase) {
    RunOptions options = typing("x");
    options.frames = 1;
    const RunResult run = runHeadless(GetParam(), options);
    const int first_ms = GetParam() == Variant::tidepool ? 745 : 825;
    // The waves begin one phase (0.5 s, give or take a clock step) after the tune.
    const std::int64_t waves_ms = run.platform->virtualTime() / ms;
    EXPECT_GE(waves_ms, first_ms + 500 - 56);
    EXPECT_LE(waves_ms, first_ms + 500 + 56 + 17);
    // (The clock advances in steps of about 55 ms, so a phase lasts 9 or 10 of them.)
}

/// The headless back-end with one Ctrl+Break pressed at a moment of virtual time.
class BreakAtMoment final : public PlatformBase {
public:
    BreakAtMoment(std::int64_t break_ns, std::vector<std::int64_t>& pictures)
        : PlatformBase(RunOptions{}, BreakHandling::immediate), break_ns_(break_ns),
          pictures_(pictures) {}
    bool consoleInteractive() const override { return true; }

protected:
    std::int64_t now() override { return now_ns_; }
    void idleUntil(std::int64_t deadline_ns) override {
        if (now_ns_ < break_ns_ && deadline_ns >= break_ns_) {
            now_ns_ = break_ns_;
            type(KeyPress{"", true});
        } else {
            now_ns_ = std::max(now_ns_, deadline_ns);
        }
    }
    std::int64_t dayStart() const override { return 12 * 3600 * 1'000'000'000LL; }
    bool keysCanArrive() const override { return false; }
    void present(const Screen&, const ChangedRows& changes) override {
        if (changes.any) {
            pictures_.push_back(now_ns_);
        }
    }

private:
    std::int64_t now_ns_ = 0;
    std::int64_t break_ns_;
    std::vector<std::int64_t>& pictures_;
};

TEST(TitleScreenBreak, TheFirstProgramBreaksDuringAPromptPhaseOnlyWhenItIsOver) {
    // The first phase begins at 745 ms; the break comes 100 ms into it.
    constexpr std::int64_t phase_ms = 745;
    std::vector<std::int64_t> pictures;
    BreakAtMoment platform((phase_ms + 100) * ms, pictures);
    std::ostringstream out;
    std::streambuf* const saved = std::cout.rdbuf(out.rdbuf());
    runProgram(rulesFor(Variant::tidepool), platform,
               [](std::string_view) { return std::optional<std::string>(); });
    std::cout.rdbuf(saved);
    EXPECT_EQ(out.str(), "*Break*\nHit any key to return to system\n");
    // "*Break*" is the first picture after the break.
    const auto shown = std::find_if(pictures.begin(), pictures.end(),
                                    [](std::int64_t t) { return t > (phase_ms + 100) * ms; });
    ASSERT_NE(shown, pictures.end());
    EXPECT_GE(*shown / ms, phase_ms + 500 - 56) << "at the end of the phase, not at once";
    EXPECT_LE(*shown / ms, phase_ms + 500 + 56);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, TitleScreen, bothPrograms(), programName);

} // namespace
} // namespace tidepool::testing
