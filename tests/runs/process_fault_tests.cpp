// A headless run of the real programs against what the system does to a process: signals
// that ask it to end, a reader that closes its standard output, a full standard output.

#include "platform/exit_status.h"
#include "platform/os/signals.h"
#include "platform/record/output_file.h"
#include "support/files_and_processes.h"
#include "support/process.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <thread>

namespace tidepool::testing {
namespace {

using namespace std::chrono_literals;

TEST(ProcessFaults, SignalsEndAHeadlessRunWithItsRecordingComplete) {
    for (const char* binary : {TIDEPOOL_BIN, TIDEPOOL2_BIN}) {
        for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
            SCOPED_TRACE(std::string(binary) + " signal " + std::to_string(number));
            const std::string wav = tempPath("signalled.wav");
            // Hours of virtual time: far more than the run lives.
            BackgroundProcess run(
                binary, {"--headless", "--type", "x", "--seconds", "40000", "--wav", wav});
            std::this_thread::sleep_for(300ms); // until the run is under way
            run.signal(number);
            ASSERT_EQ(run.waitFor(20s), exit_status::ok) << run.err();
            EXPECT_EQ(run.err(), "");
            EXPECT_GT(readWav(wav).samples.size(), 48'000U) << "more than the first second";
        }
    }
}

TEST(ProcessFaults, ASignalThatEndsTheProcessAtOnceLeavesNoTemporaryFile) {
    for (const int number : {SIGQUIT, SIGUSR1, SIGALRM}) {
        SCOPED_TRACE("signal " + std::to_string(number));
        const std::string folder = tempPath("killed");
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // No core file: the signal's own action, and nothing more to clean.
        BackgroundProcess run("/bin/sh",
                              {"-c", "ulimit -c 0; exec \"$@\"", "sh", TIDEPOOL_BIN, "--headless",
                               "--type", "x", "--seconds", "40000", "--gif", folder + "/run.gif",
                               "--wav", folder + "/run.wav"});
        // Under way once the GIF's temporary file holds its first picture (the check before
        // the run makes an empty one and drops it).
        const auto recording = [&] {
            for (const std::string& name : namesIn(folder)) {
                std::error_code error;
                if (std::filesystem::file_size(folder + "/" + name, error) > 0 && !error) {
                    return true;
                }
            }
            return false;
        };
        for (int look = 0; !recording() && look < 2000; ++look) {
            std::this_thread::sleep_for(5ms);
        }
        ASSERT_TRUE(recording()) << run.err();
        run.signal(number);
        EXPECT_EQ(run.waitFor(20s), -number) << run.err();
        EXPECT_EQ(namesIn(folder), std::vector<std::string>{});
    }
}

TEST(ProcessFaults, ASignalDuringTheCheckBeforeTheRunTakesTheProbeFileWithIt) {
    // The check makes and drops a file for each output (thousands take a while): a process
    // of its own stands in the middle of it when the signal comes.
    for (const int number : {SIGINT, SIGTERM}) {
        SCOPED_TRACE("signal " + std::to_string(number));
        const std::string folder = tempPath("checking");
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const pid_t pid = fork();
        if (pid == 0) {
            ::signal(number, SIG_DFL);
            const os::EndsRemovingHeldNames cleaning;
            const AtomicFile probe(folder + "/shot.png");
            raise(number);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == number) << status;
        EXPECT_EQ(namesIn(folder), std::vector<std::string>{});
    }
}

/// Runs a program with its standard output on a pipe whose reader has gone.
ProcessResult runWithClosedOutput(const std::string& binary, const std::vector<std::string>& args) {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    close(ends[0]);
    const std::string err_path = tempPath("closed.err");
    const pid_t pid = fork();
    if (pid == 0) {
        ::signal(SIGPIPE, SIG_DFL);
        dup2(ends[1], 1);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err, 2);
        std::vector<char*> argv{const_cast<char*>(binary.c_str())};
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    close(ends[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    ProcessResult result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    result.err = runBinary("/bin/cat", {err_path}).out;
    return result;
}

TEST(ProcessFaults, AClosedOrFullStandardOutputIsReportedAndTheRecordingKept) {
    // "*Break*" and the prompt go to standard output.
    const std::string wav = tempPath("closed.wav");
    const ProcessResult closed = runWithClosedOutput(
        TIDEPOOL_BIN, {"--headless", "--type", "x", "--type-at", "5:ctrl+break", "--wav", wav});
    EXPECT_EQ(closed.status, exit_status::failed);
    EXPECT_EQ(closed.err, "tidepool: cannot write to standard output: Broken pipe\n");
    EXPECT_GT(readWav(wav).samples.size(), 48'000U);

    const ProcessResult help =
        runBinary("/bin/bash", {"-c", std::string(TIDEPOOL2_BIN) + " --help > /dev/full"});
    EXPECT_EQ(help.status, exit_status::failed);
    EXPECT_EQ(help.err, "tidepool2: cannot write the help: No space left on device\n");
}

} // namespace
} // namespace tidepool::testing
