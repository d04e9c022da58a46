#pragma once

// The speaker through SDL's audio device: it opens the device and, on the device's thread,
// renders the shared speaker sound where the clock follower places each block. Once the
// speaker has been silent for a while the device rests (closed, so that SDL's thread and
// the sound system sleep), and the next change of the drive starts it again; the follower
// then places the next tone afresh on the platform's clock.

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
    /// The device rests after this many silent blocks in a row (1 s): long after the
    /// speaker model's ring has died away, and no rest between the notes of a tune.
    static constexpr int silent_blocks_before_rest = 100;

    /// Opens the default device; nullptr with `why` set when there is none.
    static std::unique_ptr<SdlAudio> open(SpeakerSynth::Settings settings,
                                          std::chrono::steady_clock::time_point run_start,
                                          std::string& why);
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    /// The drive changed at `tick` (called on the program's thread, in tick order). A
    /// resting device starts again; false, with `why` set, when it could not be opened.
    bool change(std::int64_t tick, std::uint16_t divisor, std::string& why);

    /// Lets the device rest if its thread has reported a long silence and no change waits
    /// (called now and then on the program's thread; cheap when there is nothing to do).
    void restWhenSilent();

private:
    SdlAudio(SpeakerSynth::Settings settings, std::chrono::steady_clock::time_point run_start);
    bool openDevice(std::string& why);
    static void callback(void* self, Uint8* stream, int length_bytes);
    void fill(std::int16_t* samples, int count);

    std::chrono::steady_clock::time_point run_start_;
    // The program's thread's.
    SDL_AudioDeviceID device_ = 0;
    bool resting_ = false;
    /// SDL's disk driver starts its file afresh at each opening: there the device is only
    /// paused, so that the file keeps the whole run.
    bool pause_only_ = false;

    std::mutex mutex_;
    std::vector<SpeakerChange> incoming_; ///< guarded by mutex_
    bool silent_long_ = false;            ///< guarded by mutex_: no sound for a while
    bool restarted_ = false;              ///< guarded by mutex_: the device has rested

    // Owned by the device's thread while the device runs.
    SpeakerSynth synth_;
    ClockFollower follower_{delay_ns};
    std::vector<SpeakerChange> taken_;
    int silent_blocks_ = 0;
};

} // namespace tidepool::sdl
