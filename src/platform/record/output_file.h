#pragma once

// Every file a recorder writes goes through here: it is written whole or not at all, and
// each path is checked before the run so that a run never ends with an output it could
// have known it could not write.

#include "platform/os/files.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tidepool {

/// A file that replaces its target only once it is complete: the bytes go to a temporary
/// file in the target's folder (os::TemporaryFile), which is flushed to the disk and put
/// in place by commit(). A file it replaces keeps its permissions (on Windows its rights
/// and attributes); a new one gets those of any new file (the umask's). On any failure, and when it
/// is dropped before commit(), the temporary file is removed and the target stays as it was. The
/// folder is held open from the start, so that a folder moved or renamed during a long recording
/// still gets its file, and one removed leaves nothing behind; a signal that ends the process at
/// once removes the temporary file too (os::HeldPath). Errors are thrown as std::runtime_error with
/// one line: "cannot write PATH: reason".
class AtomicFile {
public:
    explicit AtomicFile(std::string path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void write(const void* data, std::size_t size);
    /// Puts the complete file in place of the target.
    void commit();
    /// Throws the error line for this file with a reason of its own.
    [[noreturn]] void fail(std::string_view reason) const;

private:
    void flushBuffer();

    std::string path_;
    std::optional<os::TemporaryFile> file_;
    std::string buffer_;
};

/// Why `path` cannot take an output, as the one line an error names it with ("cannot
/// write PATH: reason"); nullopt when it can. Looks at the folder (there, a folder,
/// writable), at the name (one the folder can hold) and at what stands at the path now:
/// nothing, or a regular file one may write (for root too, whose read-only files are kept)
/// and replace (another user's file in a sticky folder such as /tmp cannot be), and no link
/// the system keeps in /dev or /proc (/dev/stdout). Touches nothing that is there.
std::optional<std::string> outputPathProblem(const std::string& path);

/// Whether two paths that can take an output name the same entry of the same folder, so
/// that the file written last would replace the other ("x", "./x" and "d/../x" do; a link
/// and the file it points to do not: each is replaced by a file of its own).
bool sameOutputEntry(const std::string& a, const std::string& b);
/// The entry a path names, as sameOutputEntry compares it: its folder without links, and
/// its name there. Made once for each of many outputs, the comparisons are cheap.
std::string outputEntry(const std::string& path);

/// Whether the file at `path` is the running program itself (or a link to it).
bool isThisProgram(const std::string& path);

} // namespace tidepool
