#include "platform/sdl/sdl_audio.h"

#include "platform/posix/quiet_stderr.h"

#include <SDL.h>

#include <span>

namespace tidepool::sdl {

SdlAudio::SdlAudio(SpeakerSynth::Settings settings, std::chrono::steady_clock::time_point run_start)
    : run_start_(run_start), synth_(settings) {}

std::unique_ptr<SdlAudio> SdlAudio::open(SpeakerSynth::Settings settings,
                                         std::chrono::steady_clock::time_point run_start,
                                         std::string& why) {
    const posix::QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudio> audio(new SdlAudio(settings, run_start));
    SDL_AudioSpec want{};
    want.freq = SpeakerSynth::sample_rate_hz;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = block_samples;
    want.callback = &SdlAudio::callback;
    want.userdata = audio.get();
    SDL_AudioSpec have{};
    audio->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audio->device_ == 0) {
        why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(audio->device_, 0);
    return audio;
}

SdlAudio::~SdlAudio() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudio::change(std::int64_t tick, std::uint16_t divisor) {
    const std::lock_guard lock(mutex_);
    incoming_.push_back({tick, divisor});
}

void SdlAudio::callback(void* self, Uint8* stream, int length_bytes) {
    static_cast<SdlAudio*>(self)->fill(reinterpret_cast<std::int16_t*>(stream),
                                       length_bytes / static_cast<int>(sizeof(std::int16_t)));
}

void SdlAudio::fill(std::int16_t* samples, int count) {
    {
        const std::lock_guard lock(mutex_);
        taken_.swap(incoming_);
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
}

} // namespace tidepool::sdl
