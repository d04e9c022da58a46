/*
 * Passes each call of a run to a list of recorders and gathers what their failures say. The tell
 * template calls each recorder, drop turns a thrown exception into lines in failures_, and
 * tellFailures hands these to the listener once the round is over. finish takes the listener away
 * first, so that lines still held go back to its caller.
 */
#include "platform/recorder_fan_out.h"

#include "platform/os/process.h"

#include <cstdlib>
#include <sstream>
#include <utility>

namespace tidepool {

void RecorderFanOut::add(std::unique_ptr<Recorder> recorder,
                         std::function<void(const Notice&)> show) {
    recorder->tellTo([show = std::move(show)](const RecorderNews& news) { show(noticeOf(news)); });
    recorders_.push_back(std::move(recorder));
}

void RecorderFanOut::tellFailuresTo(std::function<void(const std::string&)> tell) {
    tell_failure_ = std::move(tell);
}

// Splits what() at its line breaks: a message of two lines counts as two, an empty one adds none.
// The reset leaves a null slot, so the loop in tell stays valid, and whoever walks recorders_ must
// test for it.
void RecorderFanOut::drop(std::unique_ptr<Recorder>& recorder, const std::exception& failure) {
    std::istringstream lines(failure.what());
    for (std::string line; std::getline(lines, line);) {
        failures_.push_back(line);
    }
    recorder.reset();
}

void RecorderFanOut::tellFailures() {
    if (!tell_failure_) {
        return;
    }
    for (const std::string& line : failures_) {
        tell_failure_(line);
        ++failures_told_;
    }
    failures_.clear();
}

std::vector<std::string> RecorderFanOut::finish(const Screen& screen, std::int64_t end_tick,
                                                std::int64_t end_ns) {
    tell_failure_ = nullptr; // the lines of the end are the caller's
    tell([&](Recorder& recorder) { recorder.finish(screen, end_tick, end_ns); });
    std::vector<std::string> failures = std::move(failures_);
    // A moved-from vector has no promised content, so it is emptied explicitly.
    failures_.clear();
    return failures;
}

int RecorderFanOut::failuresTold() const {
    int told = failures_told_;
    for (const auto& recorder : recorders_) {
        if (recorder) {
            told += recorder->failuresSaid();
        }
    }
    return told;
}

Notice noticeOf(const RecorderNews& news) {
    switch (news.kind) {
    case RecorderNews::Kind::saved: {
        return notice::saved(notice::shownPath(news.text, os::homeFolder()));
    }
    case RecorderNews::Kind::recording:
        return notice::recording();
    case RecorderNews::Kind::failed:
        break;
    }
    return notice::notSaved(news.text);
}

} // namespace tidepool
