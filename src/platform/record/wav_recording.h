#pragma once

#include "platform/pc/speaker_timeline.h"
#include "platform/record/recorder.h"

#include <string>

namespace tidepool {

/// The speaker's drive over the whole run as a WAV file (--wav), written when the run ends.
/// Only a run that records keeps the speaker's changes.
class WavRecording final : public Recorder {
public:
    explicit WavRecording(std::string path) : path_(std::move(path)) {}
    void speakerChanged(std::int64_t tick, std::uint16_t divisor) override;
    void finish(const Screen& screen, std::int64_t end_tick, std::int64_t end_ns) override;
    const SpeakerTimeline& timeline() const { return timeline_; }

private:
    std::string path_;
    SpeakerTimeline timeline_;
};

} // namespace tidepool
