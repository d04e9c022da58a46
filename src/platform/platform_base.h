#pragma once

#include "platform/frame_pacer.h"
#include "platform/key_input.h"
#include "platform/notices.h"
#include "platform/platform.h"
#include "platform/readout_values.h"
#include "platform/recorder.h"
#include "platform/recorder_fan_out.h"
#include "platform/run_limits.h"
#include "platform/run_options.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tidepool {

/// What every back-end shares: the screen, the keyboard buffer fed by scripts and by the
/// back-end's own keys, the tone tick timeline, the clock, frame pacing, the run limits,
/// the rule of what is shown when, and the recorders that every output goes through. A
/// back-end supplies only time and the device: how long it has run, how it idles until a
/// moment, and how it puts the changed rows of a shown picture on its device. The
/// headless back-end is the smallest one and the template for a new one. Its promises each
/// have a home of their own: the keys and the typed script (key_input.h), the run's limits
/// (run_limits.h), and the recorders with their failure rule (recorder_fan_out.h).
class PlatformBase : public Platform {
public:
    PlatformBase(RunOptions options, BreakHandling break_handling);

    bool setGraphicsMode() override;
    Screen& screen() override { return screen_; }
    const Screen& screen() const { return screen_; }
    std::string pollKey() override;
    void setTickHandler(std::function<void()> on_tick) override;
    void setSpeaker(std::uint16_t divisor) override;
    void speakerOff() override;
    void waitTicks(std::int32_t count) override;
    std::int64_t clockSteps() override;
    void waitClockStep() override;
    void frameStart() override;
    void frameEnd() override;
    [[noreturn]] void endProgram() override;
    MachineDescription machine() const override { return options_.machine; }
    void writeMessage(std::string_view text) override;
    void flushKeys() override;
    void waitForKey() override;
    void pause(std::int64_t duration_ns) override;
    void restoreTextMode() override;

    /// Every output of the run goes through the recorders, in the order they were added,
    /// each failing alone (recorder_fan_out.h); what they tell a person is shown as a
    /// notice.
    void addRecorder(std::unique_ptr<Recorder> recorder);
    /// Where each line of an output that fails during the run goes at once.
    void tellFailuresTo(std::function<void(const std::string&)> tell);
    /// At the end of the run, however it ended: silence, then every recorder still there
    /// writes what it holds, each whether or not another failed. Gives one line for each
    /// output that could not be written and was not told yet, standard output among them:
    /// first those that failed during the run, in the order they failed.
    std::vector<std::string> finish();
    /// The lines told while the run went on, those the recorders said themselves among them.
    int failuresTold() const { return recorders_.failuresTold(); }
    /// Ends the line the program's text left open on standard output (the end-of-run
    /// prompt, waiting for its key), so that a line of the platform's own on standard error
    /// starts a line of its own where a terminal shows both.
    void endOpenLine();

    std::int64_t framesDone() const { return frame_; }

    /// Where the readout outside the picture comes from: `values` reads the program's
    /// values (the platform fills in its pace), `text` makes the readout of them.
    struct ReadoutSource {
        std::function<ReadoutValues()> values;
        std::function<std::string(const ReadoutValues&)> text;
    };
    /// From the end of the next frame on, the readout follows the source: it is made and
    /// shown whenever the values differ from those shown last, never for a frame that
    /// changed none of them. An empty source stops it.
    void setReadout(ReadoutSource source);

protected:
    /// Time since the run began.
    virtual std::int64_t now() = 0;
    /// Waits until `deadline_ns` or until something arrives from outside, whichever comes
    /// first (virtual time simply jumps there).
    virtual void idleUntil(std::int64_t deadline_ns) = 0;
    /// The time of day, in ns since midnight, at which the run began.
    virtual std::int64_t dayStart() const = 0;
    /// Puts a shown picture on the device: the screen as it stands, of which `changes`
    /// names the rows that changed since the last picture shown. Called once per shown
    /// picture, never inside a frame.
    virtual void present(const Screen& /*screen*/, const ChangedRows& /*changes*/) {}
    /// Looks, without waiting, at what came from outside (window events, signals). Called
    /// whenever time passes, inside frames too.
    virtual void pollEvents() {}
    /// Tries to open the display for the 640 x 480 mode.
    virtual bool openDisplay() { return true; }
    virtual void closeDisplay() {}
    /// The speaker's drive changed at `tick`.
    virtual void speakerChanged(std::int64_t /*tick*/, std::uint16_t /*divisor*/) {}
    /// Whether a key can still arrive (false once a script has run out and no person types).
    virtual bool keysCanArrive() const = 0;
    /// Shows the readout outside the picture (a window's title), made of `values`; called
    /// only when they changed.
    virtual void showReadout(std::string_view /*text*/, const ReadoutValues& /*values*/) {}
    /// Shows a notice where the program shows (notices.h): in place of the one shown, for
    /// `notice.shown_ns` of run time, or until the back-end clears it when that is 0. Called
    /// for the files a person asked for (saved, recording, failed) and the pace keys; a
    /// back-end adds its own (a pause, the scaling) from notices.h.
    virtual void showNotice(const Notice& /*notice*/) {}
    /// How much before its deadline the next frame may begin: a back-end whose waits are
    /// woken by the display's refresh starts a frame at the refresh that falls this close
    /// before the deadline, rather than waiting a little more past it. The deadlines
    /// themselves stay those of the pace.
    virtual std::int64_t frameEarlyNs() const { return 0; }

    /// A key from the device or a script, taken as a PC keyboard takes it: Ctrl+Break goes
    /// to the break handling, other keys into the buffer. False when the buffer was full.
    bool type(const KeyPress& key) { return keys_.type(key); }
    /// A person asked for a picture of the screen: the recorders get the next complete one.
    /// Each request counts, however many come before that picture.
    void askForScreenshot() { ++screenshots_asked_; }
    /// A person asked to start or stop a recording: the recorders hear of it with the next
    /// complete picture, once for each request (two quick presses start and stop one).
    void askToToggleRecording() { ++recording_toggles_asked_; }
    /// A person asked for the next slower or faster pace of the ladder (pace_ladder.h), from
    /// the next frame on. An unpaced run stays unpaced.
    void slowerPace();
    void fasterPace();
    /// The show rule: outside a frame the screen as it stands is a complete picture; it is
    /// shown on the device and handed to the recorders. Inside a frame nothing is shown.
    /// `show` looks at outside events first; `showPicture` does not.
    void show();
    void showPicture();
    /// Feeds scripted keys into the buffer while it has room.
    void feedScript() { keys_.feedScript(); }
    bool scriptPending() const { return keys_.scriptPending(); }
    /// Lets time pass until `deadline_ns`, running the tone ticks that fall due and ending
    /// the run at its time limit.
    void waitUntil(std::int64_t deadline_ns);
    /// Runs the tone ticks due by now and applies the run's limits and break requests.
    void catchUp();
    const RunOptions& options() const { return options_; }
    bool graphicsUp() const { return graphics_up_; }

private:
    /// The time of day, in ns since midnight, at run time `run_ns`.
    std::int64_t timeOfDay(std::int64_t run_ns) const {
        return (dayStart() + run_ns) % timebase::ns_per_day;
    }
    void runDueTicks(std::int64_t until_ns);
    void updateReadout();

    RunOptions options_;
    Screen screen_;
    KeyInput keys_;
    RunLimits limits_;
    RecorderFanOut recorders_;
    std::function<void()> on_tick_;
    std::int64_t ticks_done_ = 0;
    ChangedRows changes_;
    FramePacer pacer_;
    std::int64_t frame_ = 0;
    std::optional<std::string> stdout_error_;
    bool line_open_ = false; ///< the text written last on standard output ends no line
    bool graphics_up_ = false;
    bool in_frame_ = false;
    int screenshots_asked_ = 0;
    int recording_toggles_asked_ = 0;
    ReadoutSource readout_;
    std::optional<ReadoutValues> readout_shown_;
};

} // namespace tidepool
