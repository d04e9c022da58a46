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

} // namespace tidepool
