#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <span>

namespace tidepool::sdl {

namespace {

/// While the drive sounds, the device's block follows on from the last one even when the
/// device's clock has wandered from the platform's, up to this far; then it is set right.
constexpr std::int64_t largest_wander_samples = SpeakerSynth::sample_rate_hz / 20;

/// Keeps standard error quiet while SDL looks for a device: the sound libraries it tries
/// write their own complaints there, while the cause that matters comes from SDL_GetError.
class QuietStandardError {
public:
    QuietStandardError() : saved_(dup(STDERR_FILENO)) {
        const int null_device = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null_device >= 0) {
            dup2(null_device, STDERR_FILENO);
        }
        if (null_device >= 0) {
            close(null_device);
        }
    }
    ~QuietStandardError() {
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_;
};

} // namespace

SdlAudio::SdlAudio(SpeakerSynth::Settings settings, std::chrono::steady_clock::time_point run_start)
    : run_start_(run_start), synth_(settings) {}

std::unique_ptr<SdlAudio> SdlAudio::open(SpeakerSynth::Settings settings,
                                         std::chrono::steady_clock::time_point run_start,
                                         std::string& why) {
    const QuietStandardError quiet;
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
    for (const Change& c : taken_) {
        synth_.change(c.tick, c.divisor);
    }
    taken_.clear();

    // Where the platform's clock says this block belongs.
    const std::int64_t now_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                    std::chrono::steady_clock::now() - run_start_)
                                    .count();
    const std::int64_t target = (now_ns - delay_ns) * SpeakerSynth::sample_rate_hz / 1'000'000'000;
    // In silence the timeline can be moved unheard; while a tone sounds it runs on.
    if (!started_ || synth_.silent() ||
        std::llabs(next_sample_ - target) > largest_wander_samples) {
        next_sample_ = target;
        started_ = true;
    }
    synth_.render(next_sample_, std::span(samples, static_cast<std::size_t>(count)));
    next_sample_ += count;
}

} // namespace tidepool::sdl
