/*
 * Writes the screen as PNG at three kinds of moment: the run's end, one chosen frame, or a
 * person's request. The first two let a write failure reach the platform as an exception, while
 * the on-request recorder catches it, reports it and stays in use.
 */
#include "platform/record/screenshots.h"

#include "common/quoted.h"
#include "platform/record/png_writer.h"
#include "platform/record/stamped_file.h"

#include <iostream>
#include <stdexcept>

namespace tidepool {

void ScreenshotAtEnd::finish(const Screen& screen, std::int64_t, std::int64_t) {
    writeScreenPng(path_, screen);
}

void ScreenshotAtFrame::frameShown(std::int64_t frame, const Screen& screen) {
    last_frame_ = frame;
    if (frame == frame_) {
        writeScreenPng(path_, screen); // a failure drops this shot now, and is said now
    }
}

void ScreenshotAtFrame::finish(const Screen&, std::int64_t, std::int64_t) {
    // For frame 100 in a run that ended after 60, 60 < 100 and the missing shot is reported. Once
    // frame 100 has come, nothing is left to do.
    if (last_frame_ < frame_) {
        throw std::runtime_error("cannot write " + quote(path_) + ": the run ended after frame " +
                                 std::to_string(last_frame_) + ", before frame " +
                                 std::to_string(frame_));
    }
}

void ScreenshotsOnRequest::screenshotAsked(const Screen& screen) {
    try {
        // Holds the name for this block only: if the write throws, keep() is skipped and the
        // destructor removes the file.
        StampedFile file(name_, ".png", held_);
        writeScreenPng(file.path(), screen);
        file.keep();
        tellPerson(name_, "screen saved as", file.path());
        tell(RecorderNews::Kind::saved, file.path());
    } catch (const std::exception& failure) {
        std::cerr << name_ << ": " << failure.what() << '\n';
        tell(RecorderNews::Kind::failed, failure.what());
        ++failures_said_;
    }
}

} // namespace tidepool
