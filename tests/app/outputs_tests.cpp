// The outputs a run gets: the names a person's requests take beside those the command line
// gives.

#include "app/outputs.h"
#include "support/files_and_processes.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace tidepool::testing {
namespace {

namespace fs = std::filesystem;

/// A back-end on virtual time whose person asks for recordings.
class AskingBackEnd final : public PlatformBase {
public:
    explicit AskingBackEnd(RunOptions options)
        : PlatformBase(std::move(options), BreakHandling::immediate) {}
    bool consoleInteractive() const override { return false; }
    using PlatformBase::askForScreenshot;
    using PlatformBase::askToToggleRecording;

protected:
    std::int64_t now() override { return now_ns_; }
    void idleUntil(std::int64_t deadline_ns) override { now_ns_ = std::max(now_ns_, deadline_ns); }
    std::int64_t dayStart() const override { return 0; }
    bool keysCanArrive() const override { return false; }

private:
    std::int64_t now_ns_ = 0;
};

/// The name a request made now gets first: `tidepool-YYYYMMDD-HHMMSS<extension>`.
std::string stampedNow(const char* extension) {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return std::string("tidepool-") + stamp + extension;
}

TEST(Outputs, APersonsRequestNeverTakesANameTheCommandLineGave) {
    const fs::path folder = tempPath("held-names");
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path saved = fs::current_path();
    fs::current_path(folder);
    // Named as the requests made in this second are; a second that ends meanwhile names
    // them otherwise, and the case shows nothing, but fails nothing either.
    RunOptions options;
    options.gif = stampedNow(".gif");
    options.screenshot = "./" + stampedNow(".png");
    {
        AskingBackEnd platform(options);
        addOutputs(platform, options, "tidepool");
        platform.askToToggleRecording();
        platform.askForScreenshot();
        for (int frame = 0; frame < 3; ++frame) {
            platform.frameStart();
            platform.screen().setPixel(frame, 0, 9);
            platform.frameEnd();
        }
        platform.askToToggleRecording();
        platform.frameStart();
        platform.frameEnd();
        EXPECT_TRUE(platform.finish().empty());
    }
    const std::vector<std::string> names = namesIn(folder.string());
    fs::current_path(saved);
    // The command line's two files, and the requests' two beside them.
    ASSERT_EQ(names.size(), 4U) << ::testing::PrintToString(names);
    for (const std::string& name : names) {
        EXPECT_GT(fs::file_size(folder / name), 0U) << name;
    }
    EXPECT_EQ(readPng((folder / *options.screenshot).string()).width, 640);
    EXPECT_FALSE(readGif((folder / *options.gif).string()).frames.empty());
}

} // namespace
} // namespace tidepool::testing
