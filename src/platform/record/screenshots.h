#pragma once

// The screen as PNG pictures: at the end of the run, after given frames, and whenever a
// person asks for one.

#include "platform/recorder.h"

#include <cstdint>
#include <set>
#include <string>

namespace tidepool {

/// The screen as it stands when the run ends (--screenshot).
class ScreenshotAtEnd final : public Recorder {
public:
    explicit ScreenshotAtEnd(std::string path) : path_(std::move(path)) {}
    void finish(const Screen& screen, std::int64_t end_tick, std::int64_t end_ns) override;

private:
    std::string path_;
};

/// The screen after a given frame of the waves (--shot-at; one recorder for each). A
/// picture that cannot be written is said at once and stops only this shot; one whose
/// frame never came is reported at the run's end.
class ScreenshotAtFrame final : public Recorder {
public:
    ScreenshotAtFrame(std::int64_t frame, std::string path)
        : frame_(frame), path_(std::move(path)) {}
    void frameShown(std::int64_t frame, const Screen& screen) override;
    void finish(const Screen& screen, std::int64_t end_tick, std::int64_t end_ns) override;

private:
    std::int64_t frame_;
    std::string path_;
    std::int64_t last_frame_ = 0;
};

/// The screen whenever a person asks (the PrintScreen key), into the current folder as
/// `<name>-YYYYMMDD-HHMMSS[-N].png`; one line on standard error says where it went, or why
/// it could not be written, and the run goes on either way. A name in `held` (the run's own
/// outputs, as StampedFile takes them) is never taken.
class ScreenshotsOnRequest final : public Recorder {
public:
    explicit ScreenshotsOnRequest(std::string program_name, std::set<std::string> held = {})
        : name_(std::move(program_name)), held_(std::move(held)) {}
    void screenshotAsked(const Screen& screen) override;
    int failuresSaid() const override { return failures_said_; }

private:
    std::string name_;
    std::set<std::string> held_;
    int failures_said_ = 0;
};

} // namespace tidepool
