// The desktop back-end's sound: each change of the speaker's drive goes to SDL's audio
// device (sdl_audio.h); a device that fails is closed and the run goes on silently.

#include "platform/sdl/sdl_platform.h"

#include <iostream>

namespace tidepool::sdl {

void SdlPlatform::speakerChanged(std::int64_t tick, std::uint16_t divisor) {
    noteSpeaker(tick, divisor);
    std::string why;
    if (audio_ && !audio_->change(tick, divisor, why)) {
        std::cerr << name_ << ": sound is off (" << why << ")\n";
        audio_.reset();
    }
}

} // namespace tidepool::sdl
