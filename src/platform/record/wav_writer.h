#pragma once

#include "platform/pc/speaker_timeline.h"

#include <cstdint>
#include <string>

namespace tidepool {

/// The most samples a 16-bit mono RIFF WAV file holds: its sizes are 32-bit, and the RIFF
/// size counts 36 bytes of header besides the data. At 48 kHz that is about 12 h 25 min.
inline constexpr std::int64_t max_wav_samples = (std::int64_t{0xFFFF'FFFF} - 36) / 2;

/// Writes `sample_count` samples (at most max_wav_samples) of the speaker's drive signal as
/// a 48 kHz, 16-bit mono PCM WAV file, whole or not at all. Throws std::runtime_error with
/// the reason when the file cannot be written.
void writeSpeakerWav(const std::string& path, const SpeakerTimeline& timeline,
                     std::int64_t sample_count);

} // namespace tidepool
