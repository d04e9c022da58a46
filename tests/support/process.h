#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tidepool::testing {

/// A program started in the background, its output going to files, with SIGINT and
/// SIGTERM at their default actions whatever the test runner was started with
/// (process.cpp; on Windows process_windows.cpp, which has no signals to send).
class BackgroundProcess {
public:
    BackgroundProcess(const std::string& binary, const std::vector<std::string>& args,
                      const std::vector<std::pair<std::string, std::string>>& environment = {},
                      const std::string& folder = {});
    ~BackgroundProcess();
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;

    void signal(int number) const;
    /// The exit status once the process ended within `limit` (-signal when a signal ended
    /// it); nullopt when it still runs.
    std::optional<int> waitFor(std::chrono::milliseconds limit);
    std::string out() const;
    std::string err() const;

private:
    std::intptr_t process_ = 0; ///< its id (POSIX) or its handle (Windows); 0: none
    std::string out_path_;
    std::string err_path_;
    std::optional<int> status_;
};

} // namespace tidepool::testing
