// The recordings a person starts and stops: no GIF of their own, only GifRecording's.
#include "platform/record/gif_recording.h"

#include "platform/record/stamped_path.h"

#include <iostream>
#include <memory>
#include <stdexcept>

namespace tidepool {

GifRecordingsOnRequest::GifRecordingsOnRequest(std::string program_name)
    : name_(std::move(program_name)) {}

GifRecordingsOnRequest::~GifRecordingsOnRequest() = default;

void GifRecordingsOnRequest::recordingToggled(const Screen& screen, std::int64_t moment_ns) {
    if (running_) {
        stop(screen, moment_ns);
        return;
    }
    const std::string path = stampedPath(name_, ".gif");
    try {
        running_ = std::make_unique<GifRecording>(path, moment_ns);
        running_->pictureShown(screen, ChangedRows{}, moment_ns);
        tellPerson(name_, "recording into", path);
        tell(RecorderNews::Kind::recording, path);
    } catch (const std::exception& failure) {
        running_.reset();
        std::cerr << name_ << ": " << failure.what() << '\n';
        tell(RecorderNews::Kind::failed, failure.what());
    }
}

void GifRecordingsOnRequest::pictureShown(const Screen& screen, const ChangedRows& changes,
                                          std::int64_t moment_ns) {
    if (!running_) {
        return;
    }
    try {
        running_->pictureShown(screen, changes, moment_ns);
    } catch (const std::exception& failure) {
        running_.reset();
        std::cerr << name_ << ": " << failure.what() << '\n';
        tell(RecorderNews::Kind::failed, failure.what());
    }
}

void GifRecordingsOnRequest::finish(const Screen& screen, std::int64_t, std::int64_t end_ns) {
    if (running_) {
        stop(screen, end_ns);
    }
}

void GifRecordingsOnRequest::stop(const Screen& screen, std::int64_t end_ns) {
    const std::unique_ptr<GifRecording> recording = std::move(running_);
    try {
        recording->finish(screen, 0, end_ns);
        tellPerson(name_, "recording saved as", recording->path());
        tell(RecorderNews::Kind::saved, recording->path());
    } catch (const std::exception& failure) {
        std::cerr << name_ << ": " << failure.what() << '\n';
        tell(RecorderNews::Kind::failed, failure.what());
    }
}

} // namespace tidepool
