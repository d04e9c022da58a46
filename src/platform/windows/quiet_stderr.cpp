/*
 * Points standard error at the NUL device while an object lives; a duplicate of the earlier
 * descriptor lets speak() or the destructor bring it back.
 */
#include "platform/os/quiet_stderr.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace tidepool::os {

QuietStandardError::QuietStandardError() : saved_(_dup(_fileno(stderr))) {
    const int null_device = _open("NUL", _O_WRONLY | _O_BINARY);
    if (saved_ >= 0 && null_device >= 0) {
        _dup2(null_device, _fileno(stderr));
    }
    // Standard error now has its own duplicate, so this one can go.
    if (null_device >= 0) {
        _close(null_device);
    }
}

QuietStandardError::~QuietStandardError() {
    if (saved_ >= 0) {
        _dup2(saved_, _fileno(stderr));
        _close(saved_);
    }
}

void QuietStandardError::speak() const {
    if (saved_ >= 0) {
        _dup2(saved_, _fileno(stderr));
    }
}

} // namespace tidepool::os
