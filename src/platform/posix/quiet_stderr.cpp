/*
 * Sends descriptor 2 to /dev/null until speak() or the destructor puts the saved duplicate back.
 */
#include "platform/os/quiet_stderr.h"

#include <fcntl.h>
#include <unistd.h>

namespace tidepool::os {

QuietStandardError::QuietStandardError() : saved_(dup(STDERR_FILENO)) {
    const int null_device = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Without a saved duplicate there is no way back, so nothing is redirected.
    if (saved_ >= 0 && null_device >= 0) {
        dup2(null_device, STDERR_FILENO);
    }
    if (null_device >= 0) {
        close(null_device);
    }
}

QuietStandardError::~QuietStandardError() {
    if (saved_ >= 0) {
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
}

void QuietStandardError::speak() const {
    if (saved_ >= 0) {
        // saved_ stays open for the destructor.
        dup2(saved_, STDERR_FILENO);
    }
}

} // namespace tidepool::os
