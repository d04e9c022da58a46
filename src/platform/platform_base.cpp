#include "platform/platform_base.h"

#include "platform/pace_ladder.h"
#include "platform/pc/timebase.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <sstream>
#include <utility>

namespace tidepool {

namespace {

/// A headless run with nothing to end it ends after this much virtual time without a frame.
constexpr std::int64_t headless_idle_limit_ns = 600 * timebase::ns_per_second;
/// Unpaced headless frames take no virtual time; a time limit then counts them as if they
/// came at this rate.
constexpr std::int64_t unpaced_counted_fps = 60;

std::int64_t runLimit(const RunOptions& options) {
    if (options.seconds_ns) {
        return *options.seconds_ns;
    }
    return options.headless ? headless_idle_limit_ns : std::numeric_limits<std::int64_t>::max();
}

/// The frames an unpaced headless run may draw: the time limit at the counted rate, none
/// when --frames alone ends the run.
std::int64_t unpacedFrameLimit(const RunOptions& options, std::int64_t limit_ns) {
    if (!options.headless || options.fps != 0 || (options.frames && !options.seconds_ns)) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(static_cast<timebase::Int128>(limit_ns) * unpaced_counted_fps /
                                     timebase::ns_per_second);
}

/// The lines of a recorder's error, added to `failures`.
void addLines(std::vector<std::string>& failures, const std::exception& failure) {
    std::istringstream lines(failure.what());
    for (std::string line; std::getline(lines, line);) {
        failures.push_back(line);
    }
}

} // namespace

PlatformBase::PlatformBase(RunOptions options, BreakHandling break_handling)
    : options_(std::move(options)), break_handling_(break_handling), pacer_(options_.fps),
      limit_ns_(runLimit(options_)), unpaced_frame_limit_(unpacedFrameLimit(options_, limit_ns_)) {
    script_.assign(options_.typed.begin(), options_.typed.end());
    feedScript();
}

bool PlatformBase::type(const KeyPress& key) {
    if (key.ctrl_break) {
        if (break_handling_ == BreakHandling::immediate) {
            break_pending_ = true;
        } else {
            break_noted_ = true;
        }
        return true;
    }
    return keys_.type(key.key);
}

void PlatformBase::feedScript() {
    while (!script_.empty() && (script_.front().ctrl_break || !keys_.full())) {
        type(script_.front());
        script_.pop_front();
    }
}

void PlatformBase::runDueTicks(std::int64_t until_ns) {
    const std::int64_t due = timebase::toneTicksBy(until_ns);
    while (ticks_done_ < due) {
        ++ticks_done_;
        if (on_tick_) {
            on_tick_();
        }
    }
}

void PlatformBase::checkBreak() {
    if (break_pending_ && !break_thrown_ && !reading_clock_) {
        break_pending_ = false;
        break_thrown_ = true;
        throw BreakRequest{};
    }
}

void PlatformBase::catchUp() {
    const std::int64_t t = now();
    runDueTicks(std::min(t, limit_ns_));
    if (t >= limit_ns_) {
        throw ProgramEnd{0};
    }
    checkBreak();
}

void PlatformBase::waitUntil(std::int64_t deadline_ns) {
    for (;;) {
        catchUp();
        const std::int64_t t = now();
        if (t >= deadline_ns) {
            return;
        }
        show();
        idleUntil(std::min(deadline_ns, limit_ns_));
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
    feedScript();
    if (break_noted_ && !keys_.empty()) {
        keys_.clear();
        endProgram();
    }
    std::string key = keys_.take();
    feedScript();
    return key;
}

void PlatformBase::setTickHandler(std::function<void()> on_tick) {
    on_tick_ = std::move(on_tick);
}

template <typename Call> void PlatformBase::tellRecorders(const Call& call) {
    for (auto& recorder : recorders_) {
        if (!recorder) {
            continue;
        }
        try {
            call(*recorder);
        } catch (const std::exception& failure) {
            addLines(failures_, failure);
            recorder.reset(); // its unfinished file goes now, not at the end
        }
    }
    if (tell_failure_ && !failures_.empty()) {
        for (const std::string& line : failures_) {
            tell_failure_(line);
            ++failures_told_;
        }
        failures_.clear();
    }
}

void PlatformBase::tellFailuresTo(std::function<void(const std::string&)> tell) {
    tell_failure_ = std::move(tell);
}

void PlatformBase::setSpeaker(std::uint16_t divisor) {
    tellRecorders([&](Recorder& recorder) { recorder.speakerChanged(ticks_done_, divisor); });
    speakerChanged(ticks_done_, divisor);
}

void PlatformBase::speakerOff() {
    setSpeaker(0);
}

void PlatformBase::waitTicks(std::int32_t count) {
    catchUp();
    waitUntil(timebase::toneTickTime(ticks_done_ + std::max(count, 1)));
}

std::int64_t PlatformBase::clockSteps() {
    const ClockRead reading(*this);
    catchUp();
    return timebase::clockStepsAt(timeOfDay(now()));
}

void PlatformBase::waitClockStep() {
    const ClockRead reading(*this);
    catchUp();
    const std::int64_t t = now();
    const std::int64_t day_time = timeOfDay(t);
    const std::int64_t steps = timebase::clockStepsAt(day_time);
    const std::int64_t next = timebase::clockStepTime(steps + 1);
    waitUntil(t + std::max<std::int64_t>(next - day_time, 1));
}

void PlatformBase::frameStart() {
    in_frame_ = true;
    ++frame_;
    if (const auto typed = options_.typed_at.find(frame_); typed != options_.typed_at.end()) {
        script_.insert(script_.end(), typed->second.begin(), typed->second.end());
    }
    feedScript();
    catchUp();
}

void PlatformBase::frameEnd() {
    in_frame_ = false;
    catchUp();
    show();
    updateReadout();
    tellRecorders([&](Recorder& recorder) { recorder.frameShown(frame_, screen_); });
    if (options_.frames && frame_ >= *options_.frames) {
        throw ProgramEnd{0};
    }
    if (frame_ >= unpaced_frame_limit_) {
        throw ProgramEnd{0};
    }
    if (options_.headless && options_.frames && !options_.seconds_ns) {
        // The frames end the run; only a time without a frame counts towards the limit.
        limit_ns_ = now() + headless_idle_limit_ns;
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
    keys_.clear();
}

void PlatformBase::waitForKey() {
    constexpr std::int64_t idle_step_ns = 100'000'000;
    for (;;) {
        catchUp();
        feedScript();
        if (!keys_.empty()) {
            keys_.take();
            feedScript();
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

int PlatformBase::failuresTold() const {
    int told = failures_told_;
    for (const auto& recorder : recorders_) {
        if (recorder) {
            told += recorder->failuresSaid();
        }
    }
    return told;
}

void PlatformBase::addRecorder(std::unique_ptr<Recorder> recorder) {
    recorder->tellTo([this](const RecorderNews& news) { showNotice(noticeOf(news)); });
    recorders_.push_back(std::move(recorder));
}

Notice PlatformBase::noticeOf(const RecorderNews& news) {
    switch (news.kind) {
    case RecorderNews::Kind::saved: {
        const char* home = std::getenv("HOME");
        return notice::saved(notice::shownPath(news.text, home != nullptr ? home : ""));
    }
    case RecorderNews::Kind::recording:
        return notice::recording();
    case RecorderNews::Kind::failed:
        break;
    }
    return notice::notSaved(news.text);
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
        tellRecorders([&](Recorder& recorder) { recorder.screenshotAsked(screen_); });
    }
    for (; recording_toggles_asked_ > 0; --recording_toggles_asked_) {
        const std::int64_t moment = now();
        tellRecorders([&](Recorder& recorder) { recorder.recordingToggled(screen_, moment); });
    }
    screen_.takeChanges(changes_);
    if (changes_.any) {
        const std::int64_t moment = now();
        tellRecorders(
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
    values.fps = pacer_.rate();
    if (values != readout_shown_) {
        readout_shown_ = values;
        showReadout(readout_.text(values), values);
    }
}

void PlatformBase::slowerPace() {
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
    const std::int64_t end_ns = std::min(now(), limit_ns_);
    const std::int64_t end_tick = std::max(ticks_done_, timebase::toneTicksBy(end_ns));
    speakerChanged(ticks_done_, 0);
    tell_failure_ = nullptr; // the lines of the end are the caller's
    tellRecorders([&](Recorder& recorder) { recorder.finish(screen_, end_tick, end_ns); });
    std::vector<std::string> failures = std::move(failures_);
    failures_.clear();
    if (stdout_error_) {
        failures.push_back("cannot write to standard output: " + *stdout_error_);
    }
    return failures;
}

} // namespace tidepool
