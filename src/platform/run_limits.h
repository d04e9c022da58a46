#pragma once

#include "platform/run_options.h"

#include <cstdint>
#include <optional>

namespace tidepool {

/// When a run ends of itself: at its time limit (--seconds; a headless run with nothing to
/// end it after 600 s of virtual time, or, ended by --frames, after 600 s without a frame),
/// after its last frame (--frames), or, unpaced and headless, after the frames that its
/// time limit counts at 60 a second.
class RunLimits {
public:
    explicit RunLimits(const RunOptions& options);

    /// The run time at which the run ends.
    std::int64_t timeLimitNs() const { return limit_ns_; }
    /// Whether the run ends with frame `frame` (the first is 1).
    bool endsWithFrame(std::int64_t frame) const {
        return (frames_ && frame >= *frames_) || frame >= unpaced_frame_limit_;
    }
    /// Whether only a time without a frame counts towards the time limit: a headless run
    /// that its frames end.
    bool limitFollowsFrames() const { return limit_follows_frames_; }
    /// A frame ended at `now_ns`: the time without a frame counts from there.
    void frameEndedAt(std::int64_t now_ns);

private:
    std::optional<std::int64_t> frames_;
    bool limit_follows_frames_ = false;
    std::int64_t limit_ns_;
    std::int64_t unpaced_frame_limit_;
};

} // namespace tidepool
