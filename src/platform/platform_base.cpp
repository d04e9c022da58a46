/*
 * Turns elapsed run time into what the program can observe: tone ticks, clock counts, keys, shown
 * pictures and the end of the run. Calls that let time pass go through catchUp, and waitUntil
 * repeats it between showing the screen and idling the device. Pictures and speaker changes reach
 * the recorders before the back-end's own hook, and in_frame_ keeps half-drawn screens from both.
 * A limit or a program end leaves as a ProgramEnd exception, after which finish closes the
 * outputs.
 */
#include "platform/platform_base.h"

#include "platform/pace_ladder.h"
#include "platform/pc/timebase.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <utility>

namespace tidepool {

// The keys, limits and pacer read options_, not the moved-from parameter, so options_ must stay
// declared before them in the class.
PlatformBase::PlatformBase(RunOptions options, BreakHandling break_handling)
    : options_(std::move(options)), keys_(options_, break_handling), limits_(options_),
      pacer_(options_.fps) {}

void PlatformBase::runDueTicks(std::int64_t until_ns) {
    const std::int64_t due = timebase::toneTicksBy(until_ns);
    while (ticks_done_ < due) {
        // Counted before the handler runs, so a setSpeaker call made inside it is stamped with
        // this tick and not the one before.
        ++ticks_done_;
        if (on_tick_) {
            on_tick_();
        }
    }
}

void PlatformBase::catchUp() {
    const std::int64_t t = now();
    // Ticks stop at the time limit even when now() has overshot it, so a late wake-up adds none.
    // They run before the limit throws, and the limit wins over a pending break.
    runDueTicks(std::min(t, limits_.timeLimitNs()));
    if (t >= limits_.timeLimitNs()) {
        throw ProgramEnd{0};
    }
    keys_.checkBreak();
}

void PlatformBase::waitUntil(std::int64_t deadline_ns) {
    for (;;) {
        catchUp();
        const std::int64_t t = now();
        if (t >= deadline_ns) {
            return;
        }
        show();
        // May return early, hence the loop. Capping at the time limit lets the next catchUp end
        // the run there instead of sleeping on to a later deadline.
        idleUntil(std::min(deadline_ns, limits_.timeLimitNs()));
    }
}

bool PlatformBase::setGraphicsMode() {
    catchUp();
    if (!options_.machine.graphics_mode || !openDisplay()) {
        return false;
    }
    graphics_up_ = true;
    screen_.clear();
    show();
    return true;
}

std::string PlatformBase::pollKey() {
    catchUp();
    std::string key;
    if (!keys_.next(key)) {
        endProgram(); // a Ctrl+Break noted before ends the run at this key
    }
    return key;
}

void PlatformBase::setTickHandler(std::function<void()> on_tick) {
    on_tick_ = std::move(on_tick);
}

void PlatformBase::tellFailuresTo(std::function<void(const std::string&)> tell) {
    recorders_.tellFailuresTo(std::move(tell));
}

void PlatformBase::setSpeaker(std::uint16_t divisor) {
    recorders_.tell([&](Recorder& recorder) { recorder.speakerChanged(ticks_done_, divisor); });
    speakerChanged(ticks_done_, divisor);
}

void PlatformBase::speakerOff() {
    setSpeaker(0);
}

void PlatformBase::waitTicks(std::int32_t count) {
    catchUp();
    // The tick time is rounded up so that the tick is due on waking: tick 1 falls at 1 716 419 ns,
    // while one nanosecond earlier toneTicksBy still gives 0.
    waitUntil(timebase::toneTickTime(ticks_done_ + std::max(count, 1)));
}

std::int64_t PlatformBase::clockSteps() {
    // Must exist before catchUp, which ends with the break check that a clock call has to hold
    // off.
    const KeyInput::ClockRead reading(keys_);
    catchUp();
    return timebase::clockStepsAt(timeOfDay(now()));
}

void PlatformBase::waitClockStep() {
    const KeyInput::ClockRead reading(keys_);
    catchUp();
    const std::int64_t t = now();
    const std::int64_t day_time = timeOfDay(t);
    const std::int64_t steps = timebase::clockStepsAt(day_time);
    // Works across midnight: from the day's last count, 1 573 039, the next step lies at exactly
    // ns_per_day, where timeOfDay wraps to 0.
    const std::int64_t next = timebase::clockStepTime(steps + 1);
    waitUntil(t + std::max<std::int64_t>(next - day_time, 1));
}

void PlatformBase::frameStart() {
    in_frame_ = true;
    ++frame_;
    keys_.frameStarts(frame_);
    catchUp();
}

void PlatformBase::frameEnd() {
    // Cleared first, or show would hold back the finished frame. The limit is tested only after
    // showing and recording, so a run's last frame is not lost.
    in_frame_ = false;
    catchUp();
    show();
    updateReadout();
    recorders_.tell([&](Recorder& recorder) { recorder.frameShown(frame_, screen_); });
    if (limits_.endsWithFrame(frame_)) {
        throw ProgramEnd{0};
    }
    if (limits_.limitFollowsFrames()) {
        limits_.frameEndedAt(now());
    }
    waitUntil(pacer_.nextDeadline(now()) - frameEarlyNs());
}

void PlatformBase::endProgram() {
    throw ProgramEnd{0};
}

void PlatformBase::writeMessage(std::string_view text) {
    if (graphics_up_) {
        screen_.writeText(text);
        show();
    }
    std::cout << text << std::flush;
    // Only the first error is kept, for finish to report.
    if (!std::cout && !stdout_error_) {
        stdout_error_ = std::strerror(errno);
    }
    if (!text.empty()) {
        line_open_ = text.back() != '\n';
    }
}

void PlatformBase::endOpenLine() {
    if (line_open_) {
        line_open_ = false;
        std::cout << '\n' << std::flush;
    }
}

void PlatformBase::flushKeys() {
    keys_.flush();
}

void PlatformBase::waitForKey() {
    constexpr std::int64_t idle_step_ns = 100'000'000;
    for (;;) {
        catchUp();
        // Tried before keysCanArrive, so a key already buffered is still taken when no more can
        // come.
        if (keys_.takeAny()) {
            return;
        }
        if (!keysCanArrive()) {
            return;
        }
        waitUntil(now() + idle_step_ns);
    }
}

void PlatformBase::pause(std::int64_t duration_ns) {
    catchUp();
    waitUntil(now() + duration_ns);
}

void PlatformBase::restoreTextMode() {
    if (graphics_up_) {
        graphics_up_ = false;
        closeDisplay();
    }
}

void PlatformBase::addRecorder(std::unique_ptr<Recorder> recorder) {
    recorders_.add(std::move(recorder), [this](const Notice& notice) { showNotice(notice); });
}

void PlatformBase::show() {
    pollEvents();
    showPicture();
}

void PlatformBase::showPicture() {
    if (in_frame_) {
        return; // only complete frames are shown
    }
    for (; screenshots_asked_ > 0; --screenshots_asked_) {
        recorders_.tell([&](Recorder& recorder) { recorder.screenshotAsked(screen_); });
    }
    for (; recording_toggles_asked_ > 0; --recording_toggles_asked_) {
        const std::int64_t moment = now();
        recorders_.tell([&](Recorder& recorder) { recorder.recordingToggled(screen_, moment); });
    }
    // Reached only outside a frame, so rows changed during one stay pending until its complete
    // picture. Recorders are skipped when nothing changed, but present is called regardless.
    screen_.takeChanges(changes_);
    if (changes_.any) {
        const std::int64_t moment = now();
        recorders_.tell(
            [&](Recorder& recorder) { recorder.pictureShown(screen_, changes_, moment); });
    }
    present(screen_, changes_);
}

void PlatformBase::setReadout(ReadoutSource source) {
    readout_ = std::move(source);
    readout_shown_.reset();
}

void PlatformBase::updateReadout() {
    if (!readout_.values || !readout_.text) {
        return;
    }
    ReadoutValues values = readout_.values();
    // Filled in before the comparison, so a change of pace alone refreshes the readout.
    values.fps = pacer_.rate();
    if (values != readout_shown_) {
        readout_shown_ = values;
        showReadout(readout_.text(values), values);
    }
}

void PlatformBase::slowerPace() {
    // The qualifier is needed: the member of the same name hides the free function. A rate of 0
    // means unpaced and gives no notice.
    pacer_.setRate(tidepool::slowerPace(pacer_.rate()));
    if (pacer_.rate() > 0) {
        showNotice(notice::paced(pacer_.rate()));
    }
}

void PlatformBase::fasterPace() {
    pacer_.setRate(tidepool::fasterPace(pacer_.rate()));
    if (pacer_.rate() > 0) {
        showNotice(notice::paced(pacer_.rate()));
    }
}

std::vector<std::string> PlatformBase::finish() {
    const std::int64_t end_ns = std::min(now(), limits_.timeLimitNs());
    // Ticks that fell due since the last catchUp count towards the length, though their handler no
    // longer runs.
    const std::int64_t end_tick = std::max(ticks_done_, timebase::toneTicksBy(end_ns));
    speakerChanged(ticks_done_, 0);
    std::vector<std::string> failures = recorders_.finish(screen_, end_tick, end_ns);
    if (stdout_error_) {
        failures.push_back("cannot write to standard output: " + *stdout_error_);
    }
    return failures;
}

} // namespace tidepool
