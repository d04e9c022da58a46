// Start-up checks, error reports, the environment settings and Ctrl+Break of both programs.

#include "platform/exit_status.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace tidepool::testing {
namespace {

// Runs a program headless on the given machine for at most three frames. A run that gets past its
// title thus shows framesDone() of 3, and one that ends earlier shows 0. The typed text goes
// through keys(), so it names keys, such as the "x" that answers the title prompt.
RunResult runOn(Variant variant, MachineDescription machine, std::string_view typed = "",
                const std::vector<std::pair<std::string, std::string>>& environment = {}) {
    RunOptions options;
    options.machine = machine;
    options.typed = keys(typed);
    options.frames = 3;
    return runHeadless(variant, options, environment);
}

// Changes a default machine, so a case differs from it only in the fields it names. The parameter
// is a plain function pointer, which a lambda converts to only if it captures nothing.
MachineDescription machineWith(void (*change)(MachineDescription&)) {
    MachineDescription machine;
    change(machine);
    return machine;
}

// The message is the whole expected output, compared exactly; an empty one means that the program
// ends without a word.
struct CheckCase {
    const char* name;
    Variant variant;
    MachineDescription machine;
    std::string message;
};

// The cases stand just outside the limits that EnoughMachinePasses meets: 98 KB fails where 99 KB
// passes, and DOS 2.0 fails in the first program where 2.10 passes. The last case fails two checks
// at once and so fixes their order: DOS before the processor.
TEST(StartupChecks, AFailedCheckWritesItsMessageAndEndsBeforeAnythingIsShown) {
    const std::vector<CheckCase> cases{
        {"DOS 1", Variant::tidepool, machineWith([](auto& m) { m.dos_major = 1; }), ""},
        {"DOS 2.0", Variant::tidepool,
         machineWith([](auto& m) { m.dos_major = 2, m.dos_minor = 0; }),
         "Requires DOS 2.10 or later\n"},
        {"little memory", Variant::tidepool,
         machineWith([](auto& m) { m.free_memory_bytes = 32 * 1024; }), "Out of memory\n"},
        {"DOS 1", Variant::tidepool2, machineWith([](auto& m) { m.dos_major = 1; }), "No DOS 2.0+"},
        {"98 KB", Variant::tidepool2, machineWith([](auto& m) { m.free_memory_bytes = 98 * 1024; }),
         "Program too big"},
        {"286", Variant::tidepool2, machineWith([](auto& m) { m.processor = Processor::i80286; }),
         "No 80386+"},
        {"DOS 1 on a 286 is reported as DOS", Variant::tidepool2,
         machineWith([](auto& m) { m.dos_major = 1, m.processor = Processor::i80286; }),
         "No DOS 2.0+"},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult run = runOn(c.variant, c.machine);
        EXPECT_EQ(run.status, exit_status::startup_check_failed);
        EXPECT_EQ(run.out, c.message);
        // The corners are inclusive, so this covers all 640 x 480 pixels.
        EXPECT_TRUE(blank(run.platform->screen(), 0, 0, 639, 479));
        EXPECT_EQ(run.platform->framesDone(), 0);
    }
}

TEST(StartupChecks, EnoughMachinePasses) {
    const std::vector<std::pair<Variant, MachineDescription>> cases{
        {Variant::tidepool, machineWith([](auto& m) {
             // The minor version is the decimal ten of DOS 2.10. The first program needs neither a
             // later processor than the 8086 nor a coprocessor.
             m.dos_major = 2, m.dos_minor = 10, m.processor = Processor::i8086,
             m.coprocessor = false;
         })},
        {Variant::tidepool2, machineWith([](auto& m) {
             // DOS 2.0 is enough here, although the first program refuses it.
             m.dos_major = 2, m.dos_minor = 0, m.free_memory_bytes = 99 * 1024,
             m.processor = Processor::i80386;
         })},
    };
    for (const auto& [variant, machine] : cases) {
        const RunResult run = runOn(variant, machine, "x");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.platform->framesDone(), 3);
    }
}

// The typed q answers the prompt that ends the report. The second program's report has no such
// prompt, so the next test types nothing.
TEST(ErrorReports, NoGraphicsModeInTheFirstProgramPromptsForAKey) {
    const RunResult run =
        runOn(Variant::tidepool, machineWith([](auto& m) { m.graphics_mode = false; }), "q");
    EXPECT_EQ(run.status, exit_status::no_graphics_mode);
    EXPECT_EQ(run.out, "\nIllegal function call in line No line number in module tidepool "
                       "at address 0000:0001\n\nHit any key to return to system\n");
    EXPECT_EQ(run.platform->framesDone(), 0);
}

TEST(ErrorReports, NoGraphicsModeInTheSecondProgramReportsTheErrorNumber) {
    const RunResult run =
        runOn(Variant::tidepool2, machineWith([](auto& m) { m.graphics_mode = false; }));
    EXPECT_EQ(run.status, exit_status::no_graphics_mode);
    // The comparison is exact, so the report must end without a line feed.
    EXPECT_EQ(run.out, "\nError 5 at pgm-ctr: 1");
}

TEST(ErrorReports, TheSecondProgramTakesVgaNoAsNoGraphicsMode) {
    const RunResult run = runOn(Variant::tidepool2, {}, "x", {{"VGA", "no"}});
    EXPECT_EQ(run.status, exit_status::no_graphics_mode);
    EXPECT_EQ(run.out, "\nError 5 at pgm-ctr: 1");
    // Neither a VGA value of Yes nor 87=N stops the program: it draws its three frames and writes
    // nothing.
    const RunResult yes = runOn(Variant::tidepool2, {}, "x", {{"VGA", "Yes"}, {"87", "N"}});
    EXPECT_EQ(yes.out, "");
    EXPECT_EQ(yes.platform->framesDone(), 3);
}

// Leading blanks are dropped and a line feed is added, but a value that is empty or all blanks
// writes nothing, not even the line feed. The last check shows that the second program ignores the
// variable.
TEST(Environment, No87IsEchoedWithoutLeadingBlanks) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"  no coprocessor", "no coprocessor\n"}, {"", ""}, {"   ", ""}, {"x", "x\n"}};
    for (const auto& [value, echoed] : cases) {
        const RunResult run = runOn(Variant::tidepool, {}, "x", {{"NO87", value}});
        EXPECT_EQ(run.out, echoed) << "NO87='" << value << "'";
        EXPECT_EQ(run.platform->framesDone(), 3);
    }
    EXPECT_EQ(runOn(Variant::tidepool2, {}, "x", {{"NO87", "x"}}).out, "");
}

TEST(CtrlBreak, TheFirstProgramStopsAtOnceWithBreakAndThePrompt) {
    RunOptions options = typing("x");
    // The 1 typed after the break is there to answer the prompt.
    options.typed_at = {{4, keys("ctrl+break 1")}};
    // Far more frames than the break needs, so a break that went unnoticed would show in the frame
    // count.
    options.frames = 50;
    const RunResult run = runHeadless(Variant::tidepool, options);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "*Break*\nHit any key to return to system\n");
    EXPECT_EQ(run.platform->framesDone(), 4) << "frame 4 was never finished";
    // "*Break*" stands at the text cursor, row 1 column 1, on the graphics screen.
    const Screen& screen = run.platform->screen();
    // Characters are 8 x 16 pixels: the 7 of "*Break*" fill columns 0 to 55 of the first text row,
    // and the 31 of the prompt fill columns 0 to 247 of the second.
    EXPECT_FALSE(blank(screen, 0, 0, 7 * 8 - 1, 15));
    EXPECT_FALSE(blank(screen, 0, 16, 31 * 8 - 1, 31));
}

TEST(CtrlBreak, TheFirstProgramBreaksDuringTheTitleTune) {
    // The break is typed before the run begins, so it has to be noticed while the title plays,
    // before any frame.
    RunOptions options = typing("ctrl+break");
    const RunResult run = runHeadless(Variant::tidepool, options);
    EXPECT_EQ(run.out, "*Break*\nHit any key to return to system\n");
    EXPECT_EQ(run.platform->framesDone(), 0);
}

// Here Ctrl+Break takes effect only when the program next finds a key. The break of frame 4
// therefore lets the drawing go on until the 1 arrives in frame 20, and neither message nor prompt
// follows.
TEST(CtrlBreak, TheSecondProgramEndsSilentlyAtTheNextKey) {
    RunOptions options = typing("x");
    options.typed_at = {{4, keys("ctrl+break")}, {20, keys("1")}};
    options.frames = 50;
    const RunResult run = runHeadless(Variant::tidepool2, options);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.platform->framesDone(), 20) << "ended when frame 20 found the key";
    EXPECT_EQ(run.platform->screen().pixel(0, 0), 0) << "no message";
}

TEST(CtrlBreak, TheSecondProgramEndsAtTheTitleWhenAKeyArrives) {
    // The x is the key that lets the pending break take effect; the title ends the program instead
    // of starting the drawing.
    RunOptions options = typing("ctrl+break x");
    const RunResult run = runHeadless(Variant::tidepool2, options);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.platform->framesDone(), 0);
    EXPECT_LT(run.platform->virtualTime(), 2'000'000'000) << "at the first phase's end";
}

} // namespace
} // namespace tidepool::testing
