#include "platform/sdl/sdl_audio.h"

#include "platform/sdl/quiet_stderr.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <span>

namespace tidepool::sdl {

namespace {

/// While the drive sounds, the device's block follows on from the last one even when the
/// device's clock has wandered from the platform's, up to this far; then it is set right.
constexpr std::int64_t largest_wander_samples = SpeakerSynth::sample_rate_hz / 20;
/// In silence the timeline is set right once the device has wandered this far (5 ms), so
/// that the silences between notes keep their length.
constexpr std::int64_t silent_wander_samples = SpeakerSynth::sample_rate_hz / 200;
/// A silence this long (200 ms) gives back the delay that late tones added.
constexpr std::int64_t long_silence_samples = SpeakerSynth::sample_rate_hz / 5;
/// How late a tone may start rather than lose its beginning.
constexpr std::int64_t largest_lateness_samples = SpeakerSynth::sample_rate_hz / 10;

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

    // Where the platform's clock says this block belongs, behind it by the fixed delay and
    // by whatever a late tone added, until the next long silence takes that back.
    const std::int64_t now_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                    std::chrono::steady_clock::now() - run_start_)
                                    .count();
    if (!synth_.silent() || synth_.nextChangeSample() >= 0) {
        last_sound_sample_ = next_sample_;
    } else if (next_sample_ - last_sound_sample_ > long_silence_samples) {
        extra_delay_samples_ = 0;
    }
    const std::int64_t target =
        (now_ns - delay_ns) * SpeakerSynth::sample_rate_hz / 1'000'000'000 - extra_delay_samples_;
    // In silence the timeline can be moved unheard; while a tone sounds it runs on.
    const std::int64_t wander = std::llabs(next_sample_ - target);
    if (!started_ || wander > largest_wander_samples ||
        (synth_.silent() && wander > silent_wander_samples)) {
        next_sample_ = target;
        started_ = true;
    }
    // A tone that the program's thread passed on late, after the device had already played
    // past its start, is played from its start a little later, whole.
    const std::int64_t change = synth_.nextChangeSample();
    if (synth_.silent() && change >= 0 && change < next_sample_) {
        const std::int64_t from = std::max(change, next_sample_ - largest_lateness_samples);
        extra_delay_samples_ += next_sample_ - from;
        next_sample_ = from;
    }
    synth_.render(next_sample_, std::span(samples, static_cast<std::size_t>(count)));
    next_sample_ += count;
}

} // namespace tidepool::sdl
