#include "app/outputs.h"

#include "platform/record/gif_recording.h"
#include "platform/record/screenshots.h"
#include "platform/record/wav_recording.h"

#include <memory>
#include <string>

namespace tidepool {

void addOutputs(PlatformBase& platform, const RunOptions& options, std::string_view program_name) {
    if (options.screenshot) {
        platform.addRecorder(std::make_unique<ScreenshotAtEnd>(*options.screenshot));
    }
    if (!options.shots_at.empty()) {
        platform.addRecorder(std::make_unique<ScreenshotsAtFrames>(options.shots_at));
    }
    if (options.wav) {
        platform.addRecorder(std::make_unique<WavRecording>(*options.wav));
    }
    if (options.gif) {
        platform.addRecorder(std::make_unique<GifRecording>(*options.gif));
    }
    platform.addRecorder(std::make_unique<ScreenshotsOnRequest>(std::string(program_name)));
    platform.addRecorder(std::make_unique<GifRecordingsOnRequest>(std::string(program_name)));
}

} // namespace tidepool
