#pragma once

#include <cstdint>

namespace tidepool {

/// The PC speaker as the tone player drives it: a square wave from the timer, or nothing.
class Speaker {
public:
    virtual ~Speaker() = default;
    /// A square wave of 1 193 182 / divisor Hz from the current tick on.
    virtual void setSpeaker(std::uint16_t divisor) = 0;
    /// Silence from the current tick on.
    virtual void speakerOff() = 0;
};

/// One change of the speaker's drive: from tone tick `tick` on, the square wave of
/// `divisor`, or silence when it is 0.
struct SpeakerChange {
    std::int64_t tick = 0;
    std::uint16_t divisor = 0;
    bool operator==(const SpeakerChange&) const = default;
};

} // namespace tidepool
