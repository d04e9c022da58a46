#pragma once

#include "platform/notices.h"
#include "platform/recorder.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tidepool {

/// The recorders of a run, in the order they were added, and the one rule of their
/// failures: a recorder that throws std::exception while the run goes on (its disk is full)
/// fails alone. It is dropped at once, which removes its unfinished file, and hears nothing
/// more; its lines are told at once where a listener is set, or kept for the end; the run
/// and every other recorder go on.
class RecorderFanOut {
public:
    /// Adds a recorder whose news (a file saved, a recording started) is shown through
    /// `show` as a notice.
    void add(std::unique_ptr<Recorder> recorder, std::function<void(const Notice&)> show);
    /// Where each line of an output that fails during the run goes at once.
    void tellFailuresTo(std::function<void(const std::string&)> tell);

    /// Hands something to every recorder still there; one that throws is dropped.
    template <typename Call> void tell(const Call& call) {
        for (auto& recorder : recorders_) {
            if (!recorder) {
                continue;
            }
            try {
                call(*recorder);
            } catch (const std::exception& failure) {
                drop(recorder, failure);
            }
        }
        if (!failures_.empty()) {
            tellFailures();
        }
    }

    /// At the end of the run: every recorder still there writes what it holds, each whether
    /// or not another failed. Gives one line for each output that could not be written and
    /// was not told yet: first those that failed during the run, in the order they failed.
    std::vector<std::string> finish(const Screen& screen, std::int64_t end_tick,
                                    std::int64_t end_ns);

    /// The lines told while the run went on, those the recorders said themselves among them.
    int failuresTold() const;

private:
    /// Keeps the lines of `failure` and drops `recorder` now: its unfinished file goes now,
    /// not at the end.
    void drop(std::unique_ptr<Recorder>& recorder, const std::exception& failure);
    void tellFailures();

    std::vector<std::unique_ptr<Recorder>> recorders_;
    /// The lines of the outputs that failed during the run, not told yet.
    std::vector<std::string> failures_;
    std::function<void(const std::string&)> tell_failure_;
    int failures_told_ = 0;
};

/// The notice a person reads for a recorder's news.
Notice noticeOf(const RecorderNews& news);

} // namespace tidepool
