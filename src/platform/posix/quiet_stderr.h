#pragma once

#include <fcntl.h>
#include <unistd.h>

namespace tidepool::posix {

/// Keeps standard error quiet while SDL looks for a device: the libraries it tries write
/// their own complaints there, while the cause that matters comes from SDL_GetError.
class QuietStandardError {
public:
    QuietStandardError() : saved_(dup(STDERR_FILENO)) {
        const int null_device = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null_device >= 0) {
            dup2(null_device, STDERR_FILENO);
        }
        if (null_device >= 0) {
            close(null_device);
        }
    }
    ~QuietStandardError() {
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    /// Standard error as it was, at once: for a line that must be read even so.
    void speak() const {
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
        }
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_;
};

} // namespace tidepool::posix
