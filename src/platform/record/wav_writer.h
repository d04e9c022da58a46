#pragma once

#include "platform/pc/speaker_timeline.h"

#include <cstdint>
#include <string>

namespace tidepool {

/// Writes `sample_count` samples of the speaker's drive signal as a 48 kHz, 16-bit mono
/// PCM WAV file. Throws std::runtime_error when the file cannot be written.
void writeSpeakerWav(const std::string& path, const SpeakerTimeline& timeline,
                     std::int64_t sample_count);

} // namespace tidepool
