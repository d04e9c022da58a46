/*
 * Starts a program with fork and execv, its output going to two files under /tmp, and lets a test
 * signal it, poll for its end and read what it wrote. Once waitFor has collected the child,
 * status_ holds the result, and the destructor uses that field to decide whether to kill and reap.
 * out and err reread the files on each call, so they also work while the child runs.
 */
#include "support/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace tidepool::testing {

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

BackgroundProcess::BackgroundProcess(
    const std::string& binary, const std::vector<std::string>& args,
    const std::vector<std::pair<std::string, std::string>>& environment,
    const std::string& folder) {
    static int count = 0;
    const std::string stem =
        "/tmp/tidepool-desktop-" + std::to_string(getpid()) + "-" + std::to_string(++count);
    out_path_ = stem + ".out";
    err_path_ = stem + ".err";
    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    process_ = pid;
    if (pid == 0) {
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(out_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        for (const auto& [name, value] : environment) {
            // An empty value removes the variable instead of setting it to nothing.
            if (value.empty()) {
                unsetenv(name.c_str());
            } else {
                setenv(name.c_str(), value.c_str(), 1);
            }
        }
        // The change of folder comes before execv, so a relative `binary` is looked up from
        // `folder`.
        if (!folder.empty() && chdir(folder.c_str()) != 0) {
            _exit(126);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(binary.c_str()));
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        // Reached when execv fails. _exit skips the exit handlers and the unflushed buffers copied
        // from the test runner.
        _exit(127);
    }
}

BackgroundProcess::~BackgroundProcess() {
    const auto pid = static_cast<pid_t>(process_);
    if (!status_ && pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    std::remove(out_path_.c_str());
    std::remove(err_path_.c_str());
}

void BackgroundProcess::signal(int number) const {
    kill(static_cast<pid_t>(process_), number);
}

// Polls every 20 ms, and looks at least once even with a zero limit. A collected status is kept,
// since a child can be reaped just once.
std::optional<int> BackgroundProcess::waitFor(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!status_) {
        int status = 0;
        const auto pid = static_cast<pid_t>(process_);
        if (waitpid(pid, &status, WNOHANG) == pid) {
            // Exit code 3 gives 3; death by SIGTERM, signal 15, gives -15.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() >= end) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status_;
}

std::string BackgroundProcess::out() const {
    return readAll(out_path_);
}

std::string BackgroundProcess::err() const {
    return readAll(err_path_);
}

} // namespace tidepool::testing
