// The notices a person reads where the program shows: their texts, how long they show, the
// paths as a person reads them, and which of the platform's events make one.

#include "platform/notices.h"
#include "platform/platform_base.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tidepool {
namespace {

// Follows notices from their making to their showing: first the text and duration each builder
// gives, then the shortening of paths, and last the pace keys and a recorder's news passing
// through PlatformBase into showNotice, where a small back-end collects the texts in order.
TEST(Notices, TextsAndHowLongEachShows) {
    // Durations are in nanoseconds: 3'000'000'000 is three seconds, and a failure stays for six.
    // The pause has 0, which marks a notice without a time limit.
    const std::pair<Notice, Notice> cases[] = {
        {notice::saved("~/tidepool-20261225-101500.png"),
         {"Saved ~/tidepool-20261225-101500.png", 3'000'000'000}},
        {notice::notSaved("cannot write 'x.png': Permission denied"),
         {"Not saved: cannot write 'x.png': Permission denied", 6'000'000'000}},
        {notice::recording(), {"Recording\u2026 Ctrl+Shift+F5 stops", 3'000'000'000}},
        {notice::paced(30), {"30 fps", 3'000'000'000}},
        {notice::paused(), {"Paused \u2014 any key goes on", 0}},
        {notice::scaled(ScaleMode::crisp), {"Crisp: whole factors", 3'000'000'000}},
        {notice::scaled(ScaleMode::sharp), {"Sharp: as large as fits", 3'000'000'000}},
        {notice::readout("tidepool"), {"tidepool", 3'000'000'000}},
    };
    for (const auto& [made, expected] : cases) {
        EXPECT_EQ(made, expected) << expected.text;
    }
}

TEST(Notices, PathsAreAbsoluteWithTheHomeFolderShort) {
    TIDEPOOL_POSIX_ONLY("paths of POSIX (Windows: WindowsFiles.TheHomeFolderIsShortInNotices)");
    // Read at run time because a relative path is completed from the current folder. It must
    // outlive the table, whose last case points into it.
    const std::string here = std::filesystem::current_path().string();
    // Each case is a path and a home folder, then the text shown. The home folder matches by whole
    // names, so /home/ann does not shorten /home/anne/a.png; a slash at its end changes nothing,
    // and an empty home or "/" shortens nothing.
    const std::pair<std::pair<const char*, const char*>, std::string> cases[] = {
        {{"/home/ann/tidepool-1.png", "/home/ann"}, "~/tidepool-1.png"},
        {{"/home/ann/pics/./a.gif", "/home/ann/"}, "~/pics/a.gif"},
        {{"/home/anne/a.png", "/home/ann"}, "/home/anne/a.png"},
        {{"/tmp/a.png", ""}, "/tmp/a.png"},
        {{"/a.png", "/"}, "/a.png"},
        {{"a.png", ""}, (std::filesystem::path(here) / "a.png").string()},
        {{"a.png", here.c_str()}, "~/a.png"},
    };
    for (const auto& [given, expected] : cases) {
        EXPECT_EQ(notice::shownPath(given.first, given.second), expected) << given.first;
    }
}

// Time stands at 0 and idling returns at once, so nothing here waits. The using declarations make
// the pace steps callable from the test.
class NoticedBackEnd final : public PlatformBase {
public:
    NoticedBackEnd() : PlatformBase(RunOptions{}, BreakHandling::immediate) {}
    bool consoleInteractive() const override { return false; }
    using PlatformBase::fasterPace;
    using PlatformBase::slowerPace;
    std::vector<std::string> notices;

protected:
    std::int64_t now() override { return 0; }
    void idleUntil(std::int64_t) override {}
    std::int64_t dayStart() const override { return 0; }
    bool keysCanArrive() const override { return false; }
    void showNotice(const Notice& notice) override { notices.push_back(notice.text); }
};

/// A recorder that tells what a recorder of files tells.
class TellingRecorder final : public Recorder {
public:
    // One request sends all three kinds of news, and no file is written. Saved and recording hand
    // over a path, failed a whole message.
    void screenshotAsked(const Screen&) override {
        tell(RecorderNews::Kind::saved, "/nowhere/shot.png");
        tell(RecorderNews::Kind::failed, "cannot write '/nowhere/x.gif'");
        tell(RecorderNews::Kind::recording, "/nowhere/x.gif");
    }
};

TEST(Notices, ThePaceKeysAndTheRecordersNewsBecomeNotices) {
    NoticedBackEnd platform;
    // One step up and two down from the default pace of 60 give 90, 60 and 45.
    platform.fasterPace();
    platform.slowerPace();
    platform.slowerPace();
    auto recorder = std::make_unique<TellingRecorder>();
    // The platform takes ownership below, so this reference is what the test still calls the
    // recorder through, valid while the platform lives.
    Recorder& told = *recorder;
    platform.addRecorder(std::move(recorder));
    told.screenshotAsked(platform.screen());
    // The path as this system makes it whole ("Z:\\nowhere\\shot.png" on Windows).
    const std::string shot =
        std::filesystem::absolute("/nowhere/shot.png").lexically_normal().string();
    // The saved path is made absolute, the failure's message passes unchanged, and the recording's
    // path does not appear at all.
    EXPECT_EQ(platform.notices,
              (std::vector<std::string>{"90 fps", "60 fps", "45 fps", "Saved " + shot,
                                        "Not saved: cannot write '/nowhere/x.gif'",
                                        "Recording\u2026 Ctrl+Shift+F5 stops"}));
}

} // namespace
} // namespace tidepool
