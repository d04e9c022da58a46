#pragma once

// The names of files that stand only while the run writes them (a temporary file, a name
// held for a person's screenshot), kept where a signal handler can reach them: a signal that
// ends the process at once removes them first, so that no temporary file outlives the run.

#include <string_view>

namespace tidepool::posix {

/// Holds one name, in the folder open as `folder` (AT_FDCWD: the current folder), for as
/// long as it lives. A name longer than a folder takes, or one past the most names held at
/// once (64, far more than a run writes at a time), is not held.
class HeldName {
public:
    HeldName(int folder, std::string_view name);
    ~HeldName();
    HeldName(const HeldName&) = delete;
    HeldName& operator=(const HeldName&) = delete;

private:
    int slot_ = -1;
};

/// Removes every name held now; safe in a signal handler.
void removeHeldNamesNow();

} // namespace tidepool::posix
