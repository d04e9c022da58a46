#pragma once

// The files the outputs are written through, as the system keeps them: posix/files.cpp,
// windows/files.cpp. Paths are UTF-8 everywhere. What fails throws FileFailure with the
// reason alone; the caller names the file ("cannot write PATH: reason").

#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace tidepool::os {

struct FileFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// A new file of a name of its own in the folder of `target`, to take the target's place
/// once it is complete. The folder is held from the start, so that a folder moved or
/// renamed meanwhile still gets its file.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& target);
    /// Closes the file and removes it, unless it has taken the target's place.
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    /// Writes all of `size` bytes, as they are.
    void write(const char* data, std::size_t size);
    /// Flushes the file to the disk and puts it in the target's place; a file it replaces
    /// keeps its permissions, a new one gets those of any new file.
    void replaceTarget();

private:
    struct Held;
    std::unique_ptr<Held> held_;
};

/// Why what stands at `path` now cannot take an output (a folder, a device or anything
/// else that is not a regular file, a file one may not write or replace, a link the system
/// keeps, a name the folder cannot hold, a folder that is a file); nullopt when nothing
/// stands there or a file one may write. Touches nothing.
std::optional<std::string> entryProblem(const std::string& path);

/// The entry `path` names, the same text for every path that names it: its folder as the
/// system finds it (without links), and its name there, in the system's own case where
/// names differing in case are one file.
std::string entryOf(const std::string& path);

/// Whether the file at `path` is the running program itself (or a link to it).
bool isThisProgram(const std::string& path);

/// The name of a file that stands only while the run writes it (a name held for a
/// person's screenshot), for as long as it lives: a signal that ends the process at once
/// removes it first (POSIX: posix/held_names.h; Windows ends a process with no such
/// signal). A temporary file's name is held so by TemporaryFile itself.
class HeldPath {
public:
    explicit HeldPath(const std::string& path);
    ~HeldPath();
    HeldPath(const HeldPath&) = delete;
    HeldPath& operator=(const HeldPath&) = delete;

private:
    int slot_ = -1;
};

/// Removes every name held now (temporary files and held paths); safe in a signal handler.
void removeHeldNamesNow();

/// Creates `path` empty, only if nothing stands there; false when something does.
bool createNewFile(const std::string& path);
/// Removes the file at `path`, if it can.
void removeFile(const std::string& path);

} // namespace tidepool::os
