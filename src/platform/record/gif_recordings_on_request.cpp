// The recordings a person starts and stops: no GIF of their own, only GifRecording's.
#include "platform/record/gif_recording.h"

#include "platform/record/stamped_file.h"

#include <iostream>
#include <memory>
#include <stdexcept>

namespace tidepool {

// Runs at most one GIF recording at a time for a person who toggles it. The state is a pair: file_
// holds the stamped name and running_ writes to its path, and a null running_ means that nothing
// is recording. A first toggle makes the pair, pictureShown feeds it, and a second toggle or the
// run's end closes it through stop. Failures caught on the way are printed, told as news and
// counted instead of thrown on, so a later toggle can start afresh.
GifRecordingsOnRequest::GifRecordingsOnRequest(std::string program_name,
                                               const GifPaletteOrder& order,
                                               std::set<std::string> held)
    : name_(std::move(program_name)), order_(order), held_(std::move(held)) {}

GifRecordingsOnRequest::~GifRecordingsOnRequest() = default;

void GifRecordingsOnRequest::recordingToggled(const Screen& screen, std::int64_t moment_ns) {
    if (running_) {
        stop(screen, moment_ns);
        return;
    }
    try {
        // The name comes first because the recording opens its path. If the next line throws,
        // file_ is set while running_ is still null, and drop() clears both.
        file_ = std::make_unique<StampedFile>(name_, ".gif", held_);
        running_ = std::make_unique<GifRecording>(file_->path(), moment_ns, order_);
        // The screen as it stands becomes the first frame, which is whole anyway, so the empty
        // ChangedRows loses nothing.
        running_->pictureShown(screen, ChangedRows{}, moment_ns);
        tellPerson(name_, "recording into", file_->path());
        tell(RecorderNews::Kind::recording, file_->path());
    } catch (const std::exception& failure) {
        drop();
        std::cerr << name_ << ": " << failure.what() << '\n';
        tell(RecorderNews::Kind::failed, failure.what());
        ++failures_said_;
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
        drop();
        std::cerr << name_ << ": " << failure.what() << '\n';
        tell(RecorderNews::Kind::failed, failure.what());
        ++failures_said_;
    }
}

void GifRecordingsOnRequest::finish(const Screen& screen, std::int64_t, std::int64_t end_ns) {
    if (running_) {
        stop(screen, end_ns);
    }
}

void GifRecordingsOnRequest::stop(const Screen& screen, std::int64_t end_ns) {
    try {
        running_->finish(screen, 0, end_ns);
        // Reached only when finish() did not throw; otherwise the name stays unkept and drop()
        // removes it.
        file_->keep();
        tellPerson(name_, "recording saved as", file_->path());
        tell(RecorderNews::Kind::saved, file_->path());
    } catch (const std::exception& failure) {
        std::cerr << name_ << ": " << failure.what() << '\n';
        tell(RecorderNews::Kind::failed, failure.what());
        ++failures_said_;
    }
    // Runs after success and failure alike, so the next toggle finds running_ null and starts a
    // new recording.
    drop();
}

void GifRecordingsOnRequest::drop() {
    running_.reset(); // its unfinished file first, then the name it held
    file_.reset();
}

} // namespace tidepool
