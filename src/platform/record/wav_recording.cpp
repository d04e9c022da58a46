#include "platform/record/wav_recording.h"

#include "platform/record/wav_writer.h"

namespace tidepool {

void WavRecording::speakerChanged(std::int64_t tick, std::uint16_t divisor) {
    timeline_.record(tick, divisor);
}

void WavRecording::finish(const Screen&, std::int64_t end_tick, std::int64_t end_ns) {
    timeline_.record(end_tick, 0);
    const auto samples = static_cast<std::int64_t>(
        static_cast<timebase::Int128>(end_ns) * timebase::sample_rate_hz / timebase::ns_per_second);
    writeSpeakerWav(path_, timeline_, samples);
}

} // namespace tidepool
