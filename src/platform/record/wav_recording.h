#pragma once

#include "platform/pc/speaker_timeline.h"
#include "platform/record/wav_writer.h"
#include "platform/recorder.h"

#include <string>

namespace tidepool {

/// The speaker's drive over the whole run as a WAV file (--wav), written when the run ends.
/// Only a run that records keeps the speaker's changes. A run longer than the file can
/// hold (`max_samples`) is recorded up to that length, and one line on standard error
/// says so.
class WavRecording final : public Recorder {
public:
    WavRecording(std::string path, std::string program_name,
                 std::int64_t max_samples = max_wav_samples);
    void speakerChanged(std::int64_t tick, std::uint16_t divisor) override;
    void finish(const Screen& screen, std::int64_t end_tick, std::int64_t end_ns) override;
    const SpeakerTimeline& timeline() const { return timeline_; }

    /// The samples of a run of `length_ns`.
    static std::int64_t samplesIn(std::int64_t length_ns);

private:
    std::string path_;
    std::string name_;
    std::int64_t max_samples_;
    SpeakerTimeline timeline_;
};

} // namespace tidepool
