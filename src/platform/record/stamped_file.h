#pragma once

#include "platform/os/files.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tidepool {

/// A file name in the current folder for something a person saves now,
/// `<name>-YYYYMMDD-HHMMSS<extension>`, with `-2`, `-3`, ... before the extension when
/// that name is taken, held from the moment it is chosen: the file is created empty and
/// exclusively, so that no other run, even one saving in the same second, gets the same
/// name. The writer puts its file in place of it (AtomicFile); a name whose file was never
/// written is removed when it is dropped. The names the run's own outputs will take are
/// held from the start: a stamped name passes over them as over a taken one. A signal that
/// ends the process at once removes a name not yet written (os::HeldPath).
class StampedFile {
public:
    /// `held`: the entries (outputEntry) of the files the run writes at its end. Throws
    /// std::runtime_error ("cannot write PATH: reason") when no name can be had.
    StampedFile(std::string_view name, std::string_view extension,
                const std::set<std::string>& held = {});
    ~StampedFile();
    StampedFile(const StampedFile&) = delete;
    StampedFile& operator=(const StampedFile&) = delete;

    const std::string& path() const { return path_; }
    /// The file is written: the name stays when this is dropped.
    void keep() {
        kept_ = true;
        held_.reset();
    }

private:
    std::string path_;
    std::optional<os::HeldPath> held_; ///< the name, for a signal that ends the run
    bool kept_ = false;
};

/// One line on standard error for a person: `<name>: <what> <path>`, the path made
/// absolute where it can be.
void tellPerson(std::string_view name, std::string_view what, const std::string& path);

} // namespace tidepool
