#pragma once

// What must hold after every frame of the running program, whatever keys it was given: the
// fuzzing of key sequences and the soak check it frame by frame.

#include "core/program.h"
#include "platform/headless/headless_platform.h"
#include "platform/recorder.h"

#include <string>

namespace tidepool::testing {

/// A program past its title on a headless platform, with the start values. Nothing is
/// recorded but which rows of the screen changed since they were last looked at, so nothing
/// it keeps grows with the run.
struct RunningProgram {
    RunningProgram(Variant variant, RunOptions options);
    struct ChangeWatch final : Recorder {
        void pictureShown(const Screen& screen, const ChangedRows& changes,
                          std::int64_t moment_ns) override;
        ChangedRows since_looked;
    };
    Rules rules;
    HeadlessPlatform platform;
    Program program;
    ChangeWatch* changes = nullptr;
};

/// Checks one frame at a time:
///  - the beam width within 5..55, both wavelengths within 5.0..640.0;
///  - every table index (both feed indices) within 0..640;
///  - nothing outside the waves' rows (40..440), every pixel 0 or one of the beam colours;
///  - a refused command (+, -, an arrow that leaves the parameters as they were) changes
///    nothing but the frame's own shift: no rebuilt table, no other colours or drawing.
class RunningInvariants {
public:
    explicit RunningInvariants(RunningProgram& running) : running_(running) {}
    /// Just before program.frame().
    void before();
    /// Just after it: the first rule broken, or "" when all hold. The pixels looked at are
    /// those of the rows changed since the last look, or every one when `whole_screen`.
    std::string after(bool whole_screen = false);

private:
    RunningProgram& running_;
    WaveState before_;
};

} // namespace tidepool::testing
