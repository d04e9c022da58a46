#include "platform/record/screenshots.h"

#include "common/quoted.h"
#include "platform/record/png_writer.h"
#include "platform/record/stamped_path.h"

#include <iostream>
#include <stdexcept>

namespace tidepool {

void ScreenshotAtEnd::finish(const Screen& screen, std::int64_t, std::int64_t) {
    writeScreenPng(path_, screen);
}

void ScreenshotsAtFrames::frameShown(std::int64_t frame, const Screen& screen) {
    last_frame_ = frame;
    const auto [first, last] = paths_.equal_range(frame);
    for (auto shot = first; shot != last; ++shot) {
        try {
            writeScreenPng(shot->second, screen);
        } catch (const std::runtime_error& failure) {
            failures_.emplace_back(failure.what());
        }
    }
}

void ScreenshotsAtFrames::finish(const Screen&, std::int64_t, std::int64_t) {
    for (auto shot = paths_.upper_bound(last_frame_); shot != paths_.end(); ++shot) {
        failures_.push_back("cannot write " + quote(shot->second) + ": the run ended after frame " +
                            std::to_string(last_frame_) + ", before frame " +
                            std::to_string(shot->first));
    }
    if (!failures_.empty()) {
        std::string lines = failures_.front();
        for (std::size_t i = 1; i < failures_.size(); ++i) {
            lines += "\n" + failures_[i];
        }
        throw std::runtime_error(lines);
    }
}

void ScreenshotsOnRequest::screenshotAsked(const Screen& screen) {
    try {
        StampedFile file(name_, ".png");
        writeScreenPng(file.path(), screen);
        file.keep();
        tellPerson(name_, "screen saved as", file.path());
        tell(RecorderNews::Kind::saved, file.path());
    } catch (const std::exception& failure) {
        std::cerr << name_ << ": " << failure.what() << '\n';
        tell(RecorderNews::Kind::failed, failure.what());
    }
}

} // namespace tidepool
