/*
 * Plays speaker changes through an SDL device whose callback renders them block by block. The
 * run's side queues changes with change and lets the device rest with restWhenSilent; SDL's audio
 * thread enters at callback and does its work in fill. mutex_ guards what the two sides share:
 * incoming_, restarted_ and silent_long_. After enough silent blocks fill sets silent_long_,
 * restWhenSilent then pauses or closes the device, and the next change wakes it.
 */
#include "platform/sdl/sdl_audio.h"

#include "platform/os/quiet_stderr.h"

#include <SDL.h>

#include <algorithm>
#include <span>
#include <string_view>

namespace tidepool::sdl {

SdlAudio::SdlAudio(SpeakerSynth::Settings settings, std::chrono::steady_clock::time_point run_start)
    : run_start_(run_start), synth_(settings) {}

std::unique_ptr<SdlAudio> SdlAudio::open(SpeakerSynth::Settings settings,
                                         std::chrono::steady_clock::time_point run_start,
                                         std::string& why) {
    const os::QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudio> audio(new SdlAudio(settings, run_start));
    const char* driver = SDL_GetCurrentAudioDriver();
    audio->pause_only_ = driver != nullptr && std::string_view(driver) == "disk";
    if (!audio->openDevice(why)) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return audio;
}

bool SdlAudio::openDevice(std::string& why) {
    SDL_AudioSpec want{};
    want.freq = SpeakerSynth::sample_rate_hz;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = block_samples;
    want.callback = &SdlAudio::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // The final 0 allows no departure from the format asked for: SDL converts where the hardware
    // differs, so fill can rely on 16-bit mono samples.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        why = SDL_GetError();
        return false;
    }
    // SDL opens a device paused; the callback starts with this call.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

SdlAudio::~SdlAudio() {
    if (device_ != 0) {
        // Closing waits for a running callback, so none can still use the members when they are
        // destroyed.
        SDL_CloseAudioDevice(device_);
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The change is queued before the device wakes, so that the first block already finds it. resting_
// is also used outside mutex_, so this and restWhenSilent must be called from the same thread.
bool SdlAudio::change(std::int64_t tick, std::uint16_t divisor, std::string& why) {
    {
        const std::lock_guard lock(mutex_);
        incoming_.push_back({tick, divisor});
        restarted_ = restarted_ || resting_;
    }
    if (!resting_) {
        return true;
    }
    resting_ = false;
    if (pause_only_) {
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }
    const os::QuietStandardError quiet;
    return openDevice(why);
}

void SdlAudio::restWhenSilent() {
    {
        const std::lock_guard lock(mutex_);
        // A change still waiting would be lost in the rest: the device plays it first.
        if (resting_ || !silent_long_ || !incoming_.empty()) {
            return;
        }
        silent_long_ = false;
    }
    // Not under mutex_: pausing and closing wait for a callback that is running, and the
    // callback takes mutex_.
    resting_ = true;
    if (pause_only_) {
        SDL_PauseAudioDevice(device_, 1);
    } else {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
}

void SdlAudio::callback(void* self, Uint8* stream, int length_bytes) {
    static_cast<SdlAudio*>(self)->fill(reinterpret_cast<std::int16_t*>(stream),
                                       length_bytes / static_cast<int>(sizeof(std::int16_t)));
}

void SdlAudio::fill(std::int16_t* samples, int count) {
    bool restarted = false;
    {
        const std::lock_guard lock(mutex_);
        // The swap keeps the lock short: the changes are played after it is released. taken_ must
        // be empty again by the next swap, or played changes would return to the queue.
        taken_.swap(incoming_);
        if (!taken_.empty()) {
            silent_long_ = false;
        }
        restarted = restarted_;
        restarted_ = false;
    }
    if (restarted) {
        follower_.restart();
    }
    for (const SpeakerChange& c : taken_) {
        synth_.change(c.tick, c.divisor);
    }
    taken_.clear();

    const std::int64_t now_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                    std::chrono::steady_clock::now() - run_start_)
                                    .count();
    const std::int64_t first =
        follower_.blockStart(now_ns, synth_.silent(), synth_.nextChangeSample(), count);
    synth_.render(first, std::span(samples, static_cast<std::size_t>(count)));

    // Counts blocks in a row with no sound and no change ahead, and stops at the threshold so that
    // a long silence cannot overflow it. Any other block starts the count again from 0.
    silent_blocks_ = synth_.silent() && synth_.nextChangeSample() < 0
                         ? std::min(silent_blocks_ + 1, silent_blocks_before_rest)
                         : 0;
    if (silent_blocks_ >= silent_blocks_before_rest) {
        const std::lock_guard lock(mutex_);
        // A change may have been queued while this block was rendered; the device must then stay
        // awake.
        silent_long_ = incoming_.empty();
    }
}

} // namespace tidepool::sdl
