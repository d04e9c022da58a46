#pragma once

// The speaker through SDL's audio device. The tone ticks are kept by the platform's own
// clock; the device only plays what the timeline says, a fixed short delay behind it, so
// that the device's buffer size and its clock's small error never change when a tone
// starts or how long it lasts.

#include "platform/sdl/speaker_synth.h"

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
    struct Change {
        std::int64_t tick;
        std::uint16_t divisor;
    };
    std::vector<Change> incoming_; ///< guarded by mutex_
    // Owned by the device's thread once it runs.
    SpeakerSynth synth_;
    std::vector<Change> taken_;
    bool started_ = false;
    std::int64_t next_sample_ = 0;
    std::int64_t extra_delay_samples_ = 0;
    std::int64_t last_sound_sample_ = 0;
};

} // namespace tidepool::sdl
