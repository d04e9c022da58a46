#pragma once

// Standard error kept quiet for a while: posix/quiet_stderr.cpp, windows/quiet_stderr.cpp.

namespace tidepool::os {

/// Keeps standard error quiet while SDL looks for a device: the libraries it tries write
/// their own complaints there, while the cause that matters comes from SDL_GetError.
class QuietStandardError {
public:
    QuietStandardError();
    ~QuietStandardError();
    /// Standard error as it was, at once: for a line that must be read even so.
    void speak() const;
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_; ///< standard error as it was, or -1
};

} // namespace tidepool::os
