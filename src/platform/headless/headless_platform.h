#pragma once

// The headless back-end: no window, no sound device, virtual time. The smallest back-end,
// and the one to copy for a new one: it implements only the hooks every back-end must.
//
// What it does:
//  - Time moves only when the program waits, jumping straight to the moment waited for, so
//    every run is repeatable to the pixel and the sample and no run ever sleeps.
//  - Keys come only from the command line's scripts.
//  - A run of the program (not a test's) watches the signals: SIGTERM, SIGINT and SIGHUP
//    end it as its limits do, with every output written.
//  - The screen is kept in memory; the recorders write their files when the run ends.
//  - The readout is kept in memory, with the number of times it was shown.
//  - A watch, where one is set, looks at the run whenever it looks for events, and may
//    end it as its limits do (the page keeps itself responsive that way).
// What it does not do: show anything, make any sound, read a real clock.
// What it depends on: the platform's shared part (PlatformBase), the POSIX signals and the
// standard library.

#include "platform/os/signals.h"
#include "platform/platform_base.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tidepool {

class HeadlessPlatform final : public PlatformBase {
public:
    enum class Signals { ignored, watched };
    /// Looks at the run as it goes; returns true to end it as its limits do.
    using Watch = std::function<bool(const HeadlessPlatform&)>;
    HeadlessPlatform(RunOptions options, BreakHandling break_handling,
                     Signals signals = Signals::ignored);

    /// A person can always be asked: the script answers, or nobody and the prompt ends.
    bool consoleInteractive() const override { return true; }
    /// Virtual time since the run began.
    std::int64_t virtualTime() const { return now_ns_; }
    /// The readout shown last ("" before the first), and how often one was shown.
    const std::string& readout() const { return readout_; }
    int readoutsShown() const { return readouts_shown_; }
    void setWatch(Watch watch) { watch_ = std::move(watch); }

protected:
    std::int64_t now() override { return now_ns_; }
    void idleUntil(std::int64_t deadline_ns) override;
    std::int64_t dayStart() const override { return options().clock_start_ns; }
    bool keysCanArrive() const override { return scriptPending(); }
    void showReadout(std::string_view text, const ReadoutValues& values) override;
    void pollEvents() override;

private:
    std::int64_t now_ns_ = 0;
    std::string readout_;
    int readouts_shown_ = 0;
    std::optional<os::SignalWatch> signals_;
    Watch watch_;
};

} // namespace tidepool
