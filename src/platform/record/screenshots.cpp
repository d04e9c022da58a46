#include "platform/record/screenshots.h"

#include "platform/record/png_writer.h"
#include "platform/record/stamped_path.h"

#include <iostream>
#include <stdexcept>

namespace tidepool {

void ScreenshotAtEnd::finish(const Screen& screen, std::int64_t, std::int64_t) {
    writeScreenPng(path_, screen);
}

void ScreenshotsAtFrames::frameShown(std::int64_t frame, const Screen& screen) {
    const auto [first, last] = paths_.equal_range(frame);
    for (auto shot = first; shot != last; ++shot) {
        writeScreenPng(shot->second, screen);
    }
}

void ScreenshotsOnRequest::screenshotAsked(const Screen& screen) {
    const std::string path = stampedPath(name_, ".png");
    try {
        writeScreenPng(path, screen);
        tellPerson(name_, "screen saved as", path);
    } catch (const std::exception& failure) {
        std::cerr << name_ << ": " << failure.what() << '\n';
    }
}

} // namespace tidepool
