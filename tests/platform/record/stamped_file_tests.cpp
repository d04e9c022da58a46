// The names a person's screenshots and recordings get in the current folder: every one its
// own, in any number of runs saving in the same second.

#include "platform/record/gif_recording.h"
#include "platform/record/stamped_file.h"
#include "support/files_and_processes.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace tidepool::testing {
namespace {

namespace fs = std::filesystem;

/// Works in a fresh folder of its own for as long as it lives.
struct InFreshFolder {
    explicit InFreshFolder(const std::string& name)
        : folder(tempPath(name)), saved(fs::current_path()) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        // StampedFile is given no folder, only a prefix and an ending, so the current one decides
        // where files land. It is shared by all threads of the process.
        fs::current_path(folder);
    }
    ~InFreshFolder() { fs::current_path(saved); }
    InFreshFolder(const InFreshFolder&) = delete;
    InFreshFolder& operator=(const InFreshFolder&) = delete;
    std::size_t files() const {
        // Counts every entry, whatever its name, so leftovers show up too; the empty braces are
        // the end iterator.
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
    }
    fs::path folder;
    fs::path saved;
};

TEST(StampedFile, NamesChosenAtOnceAreEachTheirOwn) {
    const InFreshFolder here("stamped-at-once");
    // As many runs in one folder, choosing names at the same moment.
    constexpr int runs = 8;
    constexpr int names_each = 25;
    // Sized before the threads start, so each one appends only to its own inner vector and no lock
    // is needed.
    std::vector<std::vector<std::string>> chosen(runs);
    std::vector<std::thread> threads;
    for (int run = 0; run < runs; ++run) {
        // `run` is captured by value, since the loop goes on changing it while the threads work.
        threads.emplace_back([&chosen, run] {
            for (int i = 0; i < names_each; ++i) {
                StampedFile file("tidepool", ".png");
                // Without this the file would be given back at the end of each pass, and its name
                // could be chosen again.
                file.keep();
                chosen[static_cast<std::size_t>(run)].push_back(file.path());
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::set<std::string> names;
    for (const auto& each : chosen) {
        names.insert(each.begin(), each.end());
    }
    // The set drops duplicates, so 8 runs of 25 names make 200 only if no two are alike; the count
    // of files below confirms it on disk.
    EXPECT_EQ(names.size(), std::size_t{runs * names_each});
    EXPECT_EQ(here.files(), std::size_t{runs * names_each});
    EXPECT_TRUE(names.begin()->starts_with("tidepool-")) << *names.begin();
}

TEST(StampedFile, ANameNeverWrittenIsGivenBackAndAFolderThatTakesNoneSaysSo) {
    {
        const InFreshFolder here("stamped-dropped");
        std::string kept;
        {
            // Both are alive together, so the second must avoid a name that is taken but not yet
            // kept. Only the first is kept, which leaves one file after the block.
            StampedFile first("tidepool", ".gif");
            StampedFile second("tidepool", ".gif");
            EXPECT_NE(first.path(), second.path());
            first.keep();
            kept = first.path();
        }
        EXPECT_EQ(here.files(), 1U);
        EXPECT_TRUE(fs::exists(kept));
    }
    const fs::path saved = fs::current_path();
    fs::current_path("/proc"); // takes no file, not even root's
    EXPECT_THROW(StampedFile("tidepool", ".png"), std::runtime_error);
    // Reached even when the constructor throws, as EXPECT_THROW catches it; later tests would
    // otherwise start in /proc.
    fs::current_path(saved);
}

TEST(StampedFile, TwoRunsRecordingInTheSameSecondSaveTwoFiles) {
    const InFreshFolder here("stamped-recordings");
    std::ostringstream said;
    // The recorders tell where they saved on std::cerr, so its buffer is swapped for one the test
    // can read.
    std::streambuf* const saved = std::cerr.rdbuf(said.rdbuf());
    {
        GifRecordingsOnRequest one("tidepool");
        GifRecordingsOnRequest other("tidepool");
        Screen screen;
        // The first toggle starts a recording and the second, half a second later, ends it;
        // interleaving the two keeps both recordings open at once.
        one.recordingToggled(screen, 0);
        other.recordingToggled(screen, 0);
        one.recordingToggled(screen, 500'000'000);
        other.recordingToggled(screen, 500'000'000);
    }
    // Put back only after the recorders are gone, so whatever they say while being destroyed is
    // caught, and before `said` itself goes.
    std::cerr.rdbuf(saved);
    std::set<std::string> saved_as;
    std::istringstream lines(said.str());
    for (std::string line; std::getline(lines, line);) {
        if (const auto at = line.find("saved as "); at != std::string::npos) {
            // "saved as " is 9 characters long, so the path starts at at + 9 and runs to the end
            // of the line.
            saved_as.insert(line.substr(at + 9));
        }
    }
    EXPECT_EQ(saved_as.size(), 2U) << said.str();
    EXPECT_EQ(here.files(), 2U);
    for (const std::string& path : saved_as) {
        EXPECT_FALSE(readGif(path).frames.empty()) << path;
    }
}

TEST(StampedFile, ARecordingStartedAndStoppedWithOnePictureIsAGifOfIt) {
    // Two quick presses of the recording chord reach the recorder with the same picture.
    const InFreshFolder here("one-picture-recording");
    std::ostringstream said;
    std::streambuf* const saved = std::cerr.rdbuf(said.rdbuf());
    {
        GifRecordingsOnRequest recordings("tidepool");
        Screen screen;
        recordings.recordingToggled(screen, 700'000'000);
        // Start and stop share one moment, so the recording has no length at all and must still
        // produce a frame.
        recordings.recordingToggled(screen, 700'000'000);
    }
    std::cerr.rdbuf(saved);
    const auto at = said.str().find("saved as ");
    ASSERT_NE(at, std::string::npos) << said.str();
    // The length is the newline's position less the path's start: in "saved as a.gif" the newline
    // is at 14, and 14 - 0 - 9 gives the 5 characters of a.gif.
    const std::string path = said.str().substr(at + 9, said.str().find('\n', at) - at - 9);
    const GifAnimation gif = readGif(path);
    ASSERT_EQ(gif.frames.size(), 1U);
    EXPECT_GE(gif.frames[0].delay_cs, 2) << "shown as every other frame's shortest";
    EXPECT_EQ(here.files(), 1U);
}

} // namespace
} // namespace tidepool::testing
