#pragma once

#include "platform/pc/timebase.h"

#include <cstdint>

namespace tidepool {

/// The deadlines of a steady frame rate, kept exactly so that nothing drifts: deadline n is
/// start + n / fps. A frame that ends past its deadline (a beep held it) starts the count
/// afresh from that moment rather than hurrying to catch up.
class FramePacer {
public:
    explicit FramePacer(int fps) : fps_(fps) {}

    /// Frames a second; 0 when unpaced.
    int rate() const { return fps_; }
    /// A new rate from the next frame on, counted afresh from the end of that frame.
    void setRate(int fps) {
        fps_ = fps;
        started_ = false;
    }

    /// The moment the next frame may begin, for a frame that ended at `now_ns`; `now_ns`
    /// itself when unpaced.
    std::int64_t nextDeadline(std::int64_t now_ns) {
        if (fps_ <= 0) {
            return now_ns;
        }
        if (!started_) {
            started_ = true;
            base_ns_ = now_ns;
            count_ = 0;
        }
        ++count_;
        std::int64_t deadline = base_ns_ + count_ * timebase::ns_per_second / fps_;
        if (deadline < now_ns) {
            base_ns_ = now_ns;
            count_ = 0;
            deadline = now_ns;
        }
        return deadline;
    }

private:
    int fps_;
    bool started_ = false;
    std::int64_t base_ns_ = 0;
    std::int64_t count_ = 0;
};

} // namespace tidepool
