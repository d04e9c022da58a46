#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace tidepool::testing {

/// A program started in the background, its output going to files, with SIGINT and
/// SIGTERM at their default actions whatever the test runner was started with.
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
    pid_t pid_ = -1;
    std::string out_path_;
    std::string err_path_;
    std::optional<int> status_;
};

/// Runs a shell command, returning its standard output.
std::string shell(const std::string& command);

/// A picture read back from a PPM file (what ImageMagick's import writes).
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    unsigned rgbAt(int x, int y) const {
        const auto i = static_cast<std::size_t>((y * width + x) * 3);
        return (unsigned{rgb[i]} << 16) | (unsigned{rgb[i + 1]} << 8) | rgb[i + 2];
    }
};
RgbImage readPpm(const std::string& path);

} // namespace tidepool::testing
