/*
 * Gathers the speaker's changes during the run and writes the WAV file in finish(). The filter on
 * incoming changes and the final length both use samplesIn, so they agree on where the file ends.
 */
#include "platform/record/wav_recording.h"

#include "common/quoted.h"

#include <algorithm>
#include <iomanip>
#include <iostream>

namespace tidepool {

WavRecording::WavRecording(std::string path, std::string program_name, std::int64_t max_samples)
    : path_(std::move(path)), name_(std::move(program_name)), max_samples_(max_samples) {}

std::int64_t WavRecording::samplesIn(std::int64_t length_ns) {
    // At 48 kHz the product outgrows 64 bits after about 53 hours, hence the wider type. The
    // division drops any part sample: 1.5 s gives 72000.
    return static_cast<std::int64_t>(static_cast<timebase::Int128>(length_ns) *
                                     timebase::sample_rate_hz / timebase::ns_per_second);
}

void WavRecording::speakerChanged(std::int64_t tick, std::uint16_t divisor) {
    if (samplesIn(timebase::toneTickTime(tick)) < max_samples_) {
        timeline_.record(tick, divisor); // what lies beyond the file's end is not kept
    }
}

void WavRecording::finish(const Screen&, std::int64_t end_tick, std::int64_t end_ns) {
    const std::int64_t samples = samplesIn(end_ns);
    if (samples > max_samples_) {
        std::cerr << name_ << ": the recording " << quote(path_) << " holds only the first "
                  << std::fixed << std::setprecision(3)
                  << static_cast<double>(max_samples_) / timebase::sample_rate_hz
                  << " s of the run: a WAV file holds no more\n";
    } else {
        // Silence at the end tick closes a tone still sounding; a file cut short ends before that
        // tick.
        timeline_.record(end_tick, 0);
    }
    writeSpeakerWav(path_, timeline_, std::min(samples, max_samples_));
}

} // namespace tidepool
