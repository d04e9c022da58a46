// What happens to the outputs when they cannot be written: refused before the run when
// that can be known, and otherwise every output still attempted, each failure reported,
// no half-written file and no target replaced by one.

#include "app/outputs.h"
#include "app/run_program.h"
#include "common/quoted.h"
#include "platform/exit_status.h"
#include "platform/pc/timebase.h"
#include "platform/record/wav_recording.h"
#include "support/files_and_processes.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tidepool::testing {
namespace {

namespace fs = std::filesystem;

std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

/// A fresh folder of the test's own.
fs::path freshFolder(const std::string& name) {
    const fs::path folder = tempPath(name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

TEST(OutputFaults, AnOutputThatCannotBeWrittenIsRefusedBeforeAnythingRuns) {
    TIDEPOOL_POSIX_ONLY("/dev/null, /proc and permission bits (Windows: WindowsRuns)");
    const fs::path folder = freshFolder("refused");
    const fs::path existing = folder / "exist.png";
    const fs::path locked = folder / "locked";
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string named;
    };
    std::vector<Case> cases{
        {"no such folder", {"--wav", "/nonexistent/x.wav"}, "/nonexistent/x.wav"},
        {"a folder", {"--wav", folder.string()}, "it is a folder"},
        {"not a regular file", {"--wav", "/dev/null"}, "it is not a regular file"},
        {"a folder that takes no file", {"--shot-at", "2:/proc/x.png"}, "/proc/x.png"},
        {"a WAV too long for its format", {"--seconds", "44800", "--wav", "big.wav"}, "44739 s"},
        {"a WAV too long for its frames", {"--frames", "3000000", "--wav", "big.wav"}, "44739"},
        {"frames whose length in ns passes 64 bits",
         {"--frames", "18446744074", "--wav", "big.wav"},
         "44739"},
        {"a name longer than a folder takes",
         {"--gif", (folder / std::string(256, 'n')).string()},
         "File name too long"},
        // Two outputs on one file: the one written last would replace the other.
        {"two outputs on one path", {"--wav", existing.string()}, "--screenshot writes that"},
        {"the same file spelt otherwise",
         {"--gif", (folder / "locked/../exist.png").string()},
         "--screenshot writes that"},
        {"a frame's shot on another output",
         {"--shot-at", "1:" + existing.string()},
         "--shot-at 1"},
        {"two frames' shots on one path",
         {"--shot-at", "1:" + (folder / "s.png").string(), "--shot-at",
          "2:" + (folder / "./s.png").string()},
         "--shot-at 1 writes that"},
    };
    if (!runningAsRoot()) { // permissions do not hold back root
        cases.push_back({"no permission", {"--wav", (locked / "x.wav").string()}, "Permission"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(existing) << "untouched";
        std::vector<std::string> args{"--headless",   "--type",         "x", "--frames", "2",
                                      "--screenshot", existing.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProcessResult result = runBinary(TIDEPOOL_BIN, args);
        EXPECT_EQ(result.status, exit_status::refused);
        EXPECT_EQ(lines(result.err), 1) << result.err;
        EXPECT_NE(result.err.find(c.named), std::string::npos) << result.err;
        EXPECT_TRUE(fileBytes(existing) == "untouched");
        EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"exist.png", "locked"}));
    }
    fs::permissions(locked, fs::perms::owner_all);
}

TEST(OutputFaults, AFileWithoutWritePermissionIsRefusedAndKept) {
    // A person keeps a file from being overwritten by taking away its write permission; the
    // folder would still let a new file take its name.
    TIDEPOOL_POSIX_ONLY("permission bits and setpriv (Windows: WindowsRuns)");
    const fs::path folder = freshFolder("write-protected");
    fs::permissions(folder, fs::perms::all);
    const fs::path kept = folder / "kept.wav";
    std::ofstream(kept) << "precious";
    fs::permissions(kept, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::string binary = TIDEPOOL_BIN;
    std::vector<std::string> args{"--headless", "--seconds", "1", "--wav", kept.string()};
    if (runningAsRoot()) { // root writes any file: the run is an ordinary user's, owning it
        giveToNobody(kept.string());
        // A copy of the program in a folder of its own, since that user may not reach the
        // build's folder.
        const fs::path program_folder = freshFolder("write-protected-program");
        fs::permissions(program_folder, fs::perms::all);
        const fs::path program = program_folder / "tidepool";
        fs::copy_file(TIDEPOOL_BIN, program);
        args.insert(args.begin(),
                    {"--reuid=65534", "--regid=65534", "--clear-groups", program.string()});
        binary = "/usr/bin/setpriv";
    }
    const ProcessResult result = runBinary(binary, args);
    EXPECT_EQ(result.status, exit_status::refused) << result.err;
    EXPECT_EQ(lines(result.err), 1) << result.err;
    EXPECT_NE(result.err.find("kept.wav': Permission denied"), std::string::npos) << result.err;
    EXPECT_TRUE(fileBytes(kept) == "precious");
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"kept.wav"});
}

// POSIX only: root, another user and setpriv (Windows: WindowsRuns).
#ifndef _WIN32
TEST(OutputFaults, FilesThatOnlyRootOrTheirOwnerCouldReplaceAreRefused) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "the cases need root: another user's file, and root's own run";
    }
    constexpr uid_t owner = 65534;
    constexpr uid_t other = 65533;
    const fs::path folder = freshFolder("not-theirs");
    fs::permissions(folder, fs::perms::all);
    // A copy of the program that every user may reach.
    const fs::path program = folder / "tidepool";
    fs::copy_file(TIDEPOOL_BIN, program);
    const fs::path shared = folder / "shared";
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    struct Case {
        const char* what;
        fs::path kept;
        fs::perms mode;
        std::vector<std::string> run_as; ///< setpriv's options; none: root
        const char* named;
    };
    const Case cases[] = {
        {"root's run on a read-only file",
         shared / "read-only.wav",
         fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
         {},
         "read-only"},
        {"another user's writable file in a sticky folder",
         shared / "theirs.wav",
         fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
             fs::perms::group_write | fs::perms::others_read | fs::perms::others_write,
         {"--reuid=" + std::to_string(other), "--regid=" + std::to_string(other), "--clear-groups"},
         "another user's file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(c.kept) << "precious";
        ASSERT_EQ(chown(c.kept.c_str(), c.run_as.empty() ? 0 : owner, 0), 0);
        fs::permissions(c.kept, c.mode);
        std::vector<std::string> args = c.run_as;
        args.insert(args.end(),
                    {program.string(), "--headless", "--seconds", "1", "--wav", c.kept.string()});
        const ProcessResult result = runBinary("/usr/bin/setpriv", args);
        EXPECT_EQ(result.status, exit_status::refused) << result.err;
        EXPECT_EQ(lines(result.err), 1) << result.err;
        EXPECT_NE(result.err.find(c.named), std::string::npos) << result.err;
        EXPECT_TRUE(fileBytes(c.kept) == "precious");
    }
    EXPECT_EQ(namesIn(shared), (std::vector<std::string>{"read-only.wav", "theirs.wav"}));
}
#endif

TEST(OutputFaults, AnOutputOnTheProgramItselfIsRefused) {
    // A copy of the program, so that a fault turns no binary of the build into a picture.
    TIDEPOOL_POSIX_ONLY("symbolic links (Windows: WindowsRuns)");
    const fs::path folder = freshFolder("itself");
    const fs::path program = folder / "tidepool";
    fs::copy_file(TIDEPOOL_BIN, program);
    fs::create_symlink(program, folder / "link");
    const std::string bytes = fileBytes(program);
    for (const fs::path& output : {program, folder / "link"}) {
        SCOPED_TRACE(output.string());
        const ProcessResult result =
            runBinary(program.string(), {"--headless", "--type", "x", "--frames", "2",
                                         "--screenshot", output.string()});
        EXPECT_EQ(result.status, exit_status::refused);
        EXPECT_EQ(lines(result.err), 1) << result.err;
        EXPECT_NE(result.err.find("it is this program"), std::string::npos) << result.err;
        EXPECT_TRUE(fileBytes(program) == bytes) << "the program was replaced";
        EXPECT_TRUE(fs::is_symlink(folder / "link"));
    }
}

TEST(OutputFaults, EveryOutputIsAttemptedAndEachFailureReported) {
    // The first output fails (its frame never comes), the next ones are still written.
    const fs::path folder = freshFolder("attempted");
    const ProcessResult result = runBinary(
        TIDEPOOL2_BIN,
        {"--headless", "--type", "x", "--frames", "5", "--shot-at",
         "9:" + (folder / "9.png").string(), "--shot-at", "99:" + (folder / "99.png").string(),
         "--screenshot", (folder / "end.png").string(), "--wav", (folder / "ok.wav").string()});
    EXPECT_EQ(result.status, exit_status::failed);
    EXPECT_EQ(lines(result.err), 2) << result.err;
    EXPECT_NE(result.err.find("9.png': the run ended after frame 5"), std::string::npos)
        << result.err;
    EXPECT_EQ(readPng((folder / "end.png").string()).width, 640);
    EXPECT_FALSE(readWav((folder / "ok.wav").string()).samples.empty());
}

TEST(OutputFaults, AShotThatCannotBeWrittenIsSaidAtOnceAndTheOtherShotsAreTaken) {
    // A folder gone by the time the shot is due; the shots around it still come.
    const fs::path folder = freshFolder("shot-said-at-once");
    const std::string lost = (folder / "gone" / "2.png").string();
    RunOptions options = typing("x");
    options.headless = true;
    options.frames = 6;
    options.shots_at = {{2, lost},
                        {2, (folder / "2.png").string()},
                        {4, (folder / "4.png").string()},
                        {9, (folder / "9.png").string()}};
    HeadlessPlatform platform(options, BreakHandling::immediate);
    std::vector<std::pair<std::string, std::int64_t>> told; // and the frame it came after
    platform.tellFailuresTo(
        [&](const std::string& line) { told.emplace_back(line, platform.framesDone()); });
    addOutputs(platform, options, "tidepool");
    runProgram(rulesFor(Variant::tidepool), platform,
               [](std::string_view) { return std::optional<std::string>(); });
    const std::vector<std::string> at_end = platform.finish();
    EXPECT_EQ(told, (std::vector<std::pair<std::string, std::int64_t>>{
                        {"cannot write " + quote(lost) + ": " + missingFolderReason(), 2}}));
    EXPECT_EQ(at_end,
              std::vector<std::string>{"cannot write " + quote((folder / "9.png").string()) +
                                       ": the run ended after frame 6, before frame 9"});
    EXPECT_EQ(readPng((folder / "2.png").string()).width, 640);
    EXPECT_EQ(readPng((folder / "4.png").string()).width, 640);
}

/// Runs a shell script whose last words start the program; its standard output gives,
/// after the program's own, "status=N" and the folder's listing.
struct LimitCase {
    const char* what;
    std::string prepare; ///< run in the folder before the program (a limit, a mount)
    std::string reason;  ///< in the error line
    bool mounts() const { return prepare.starts_with("mount"); }
};

/// Runs the script under the case's limit; a mount is made in a namespace of its own.
ProcessResult runUnder(const LimitCase& c, const std::string& script) {
    return c.mounts() ? runBinary("/usr/bin/unshare", {"-rm", "/bin/bash", "-c", script})
                      : runBinary("/bin/bash", {"-c", script});
}

/// Whether the script never ran for want of a mount.
bool noMount(const LimitCase& c, const ProcessResult& result) {
    return c.mounts() && result.out.find("status=") == std::string::npos;
}

TEST(OutputFaults, AFullDiskOrAFileSizeLimitLeavesNoHalfFile) {
    TIDEPOOL_POSIX_ONLY("ulimit and tmpfs");
    const std::vector<LimitCase> cases{
        {"file-size limit", "ulimit -f 100", "File too large"},
        {"full disk", "mount -t tmpfs -o size=96k tmpfs \"$PWD\" && cd \"$PWD\"",
         "No space left on device"},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = freshFolder("limits");
        // The WAV of 2 s is 192 000 bytes, the PNG a few thousand; an older WAV stands at
        // the target and must stay as it was.
        const std::string script =
            "cd '" + folder.string() + "' && " + c.prepare + " && printf old > old.wav && " +
            TIDEPOOL_BIN +
            " --headless --seconds 2 --screenshot shot.png --wav old.wav; echo status=$?;"
            " ls -A; cat old.wav";
        const ProcessResult result = runUnder(c, script);
        if (noMount(c, result)) {
            GTEST_SKIP() << "no tmpfs can be mounted here: " << result.err;
        }
        EXPECT_NE(result.out.find("status=1\nold.wav\nshot.png\nold"), std::string::npos)
            << result.out << result.err;
        EXPECT_EQ(lines(result.err), 1) << result.err;
        EXPECT_NE(result.err.find("old.wav': " + c.reason), std::string::npos) << result.err;
    }
}

TEST(OutputFaults, AGifThatFailsDuringTheRunStopsAloneAndTheRunGoesOn) {
    TIDEPOOL_POSIX_ONLY("ulimit and tmpfs");
    // 20 s of beams make a GIF far larger than the limit; the PNGs are a few KiB. On the
    // small disk the late shot fits only once the GIF's unfinished file has gone, and the
    // WAV, on another disk, holds the whole run.
    const std::vector<LimitCase> cases{
        {"file-size limit", "ulimit -f 64", "File too large"},
        {"full disk", "mount -t tmpfs -o size=96k tmpfs \"$PWD/small\"", "No space left on device"},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = freshFolder("failing-gif");
        fs::create_directories(folder / "small");
        const std::string wav = c.mounts() ? " --wav run.wav" : "";
        const std::string script =
            "cd '" + folder.string() + "' && " + c.prepare + " && " + TIDEPOOL_BIN +
            " --headless --type 'x 3' --seconds 20 --gif small/g.gif --shot-at 900:small/late.png"
            " --screenshot small/end.png" +
            wav + "; echo status=$?; ls -A small";
        const ProcessResult result = runUnder(c, script);
        if (noMount(c, result)) {
            GTEST_SKIP() << "no tmpfs can be mounted here: " << result.err;
        }
        EXPECT_NE(result.out.find("status=1\nend.png\nlate.png\n"), std::string::npos)
            << result.out << result.err;
        EXPECT_EQ(lines(result.err), 1) << "said once: " << result.err;
        EXPECT_NE(result.err.find("g.gif': " + c.reason), std::string::npos) << result.err;
        if (c.mounts()) {
            EXPECT_EQ(readWav((folder / "run.wav").string()).samples.size(),
                      std::size_t{20} * timebase::sample_rate_hz);
        }
    }
}

TEST(OutputFaults, AnOpenEndedRecordingStopsAtTheFormatsLimitWithAValidFile) {
    // The same rule as at 12 h 25 min, at a limit of 1.5 s.
    const std::string path = tempPath("capped.wav");
    RunOptions options = typing("x");
    options.headless = true;
    options.seconds_ns = 3'000'000'000;
    HeadlessPlatform platform(options, BreakHandling::immediate);
    platform.addRecorder(std::make_unique<WavRecording>(path, "tidepool", 72'000));
    const Rules rules = rulesFor(Variant::tidepool);
    runProgram(rules, platform, [](std::string_view) { return std::optional<std::string>(); });
    std::ostringstream said;
    std::streambuf* const saved = std::cerr.rdbuf(said.rdbuf());
    const auto failures = platform.finish();
    std::cerr.rdbuf(saved);
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(readWav(path).samples.size(), 72'000U) << "the header says what the file holds";
    EXPECT_EQ(fs::file_size(path), 44U + 2 * 72'000U);
    EXPECT_EQ(lines(said.str()), 1);
    EXPECT_NE(said.str().find("holds only the first 1.500 s"), std::string::npos) << said.str();
}

} // namespace
} // namespace tidepool::testing
