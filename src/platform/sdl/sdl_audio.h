#pragma once

// The speaker through SDL's audio device: it opens the device and, on the device's thread,
// renders the shared speaker sound where the clock follower places each block.

#include "platform/speaker_sound/clock_follower.h"
#include "platform/speaker_sound/speaker_synth.h"

#include <SDL_audio.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tidepool::sdl {

class SdlAudio {
public:
    /// How far the sound trails the timeline: enough for the program's thread to have
    /// passed every change the device asks for, little enough to feel immediate.
    static constexpr std::int64_t delay_ns = 20'000'000;
    /// Samples per device block: 10 ms.
    static constexpr int block_samples = 480;

    /// Opens the default device; nullptr with `why` set when there is none.
    static std::unique_ptr<SdlAudio> open(SpeakerSynth::Settings settings,
                                          std::chrono::steady_clock::time_point run_start,
                                          std::string& why);
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    /// The drive changed at `tick` (called on the program's thread, in tick order).
    void change(std::int64_t tick, std::uint16_t divisor);

private:
    SdlAudio(SpeakerSynth::Settings settings, std::chrono::steady_clock::time_point run_start);
    static void callback(void* self, Uint8* stream, int length_bytes);
    void fill(std::int16_t* samples, int count);

    std::chrono::steady_clock::time_point run_start_;
    SDL_AudioDeviceID device_ = 0;
    std::mutex mutex_;
    std::vector<SpeakerChange> incoming_; ///< guarded by mutex_
    // Owned by the device's thread once it runs.
    SpeakerSynth synth_;
    ClockFollower follower_{delay_ns};
    std::vector<SpeakerChange> taken_;
};

} // namespace tidepool::sdl
