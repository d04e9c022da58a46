#include "platform/web/web_sound.h"

#include "platform/pc/timebase.h"
#include "platform/web/page_bridge.h"

#include <algorithm>
#include <span>

namespace tidepool::web {

namespace {

constexpr int rate = timebase::sample_rate_hz;
/// After the drive falls silent the speaker's response dies away over this many samples.
constexpr std::int64_t tail_samples = rate / 50;
/// The most the page is handed at once (a page held up for longer skips the rest).
constexpr std::int64_t longest_block = rate / 4;

} // namespace

WebSound::WebSound(bool raw) : synth_({raw, 100}) {}

void WebSound::change(std::int64_t tick, std::uint16_t divisor) {
    synth_.change(tick, divisor);
}

void WebSound::pump(std::int64_t now_ns) {
    const auto now_sample = static_cast<std::int64_t>(static_cast<timebase::Int128>(now_ns) * rate /
                                                      timebase::ns_per_second);
    if (now_sample <= next_sample_) {
        return;
    }
    const std::int64_t change = synth_.nextChangeSample();
    if (synth_.silent() && (change < 0 || change >= now_sample) && next_sample_ >= sound_until_) {
        next_sample_ = now_sample; // silence: nothing to hear, nothing to send
        return;
    }
    if (synth_.silent() && next_sample_ >= sound_until_) {
        next_sample_ = std::max(next_sample_, change); // the silence before the tone is not sent
    }
    next_sample_ = std::max(next_sample_, now_sample - longest_block);
    const auto count = static_cast<std::size_t>(now_sample - next_sample_);
    block_.resize(count);
    synth_.render(next_sample_, std::span(block_));
    page::sound(next_sample_, block_.data(), static_cast<int>(count));
    next_sample_ = now_sample;
    if (!synth_.silent() || change >= 0) {
        sound_until_ = now_sample + tail_samples;
    }
}

} // namespace tidepool::web
