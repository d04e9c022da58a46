/*
 * Claims a time-stamped name by creating an empty file under it, and gives the name up again
 * unless keep() was called. The constructor tries names until one is neither held for the run's
 * outputs nor already taken.
 */
#include "platform/record/stamped_file.h"

#include "common/quoted.h"
#include "platform/os/files.h"
#include "platform/record/output_file.h"

#include <ctime>
#include <filesystem>
#include <iostream>
#include <stdexcept>

namespace tidepool {

StampedFile::StampedFile(std::string_view name, std::string_view extension,
                         const std::set<std::string>& held) {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = std::string(name) + "-" + stamp;
    path_ = base + std::string(extension);
    // The plain name is tried first, then -2, -3 and so on; n is the suffix of the next attempt.
    for (int n = 2;; ++n) {
        // Made as any new file is; the writer's file replaces it.
        try {
            // The held check comes first, so a name reserved for another output is passed over
            // without a file being created there.
            if ((held.empty() || held.count(outputEntry(path_)) == 0) && os::createNewFile(path_)) {
                held_.emplace(path_);
                return;
            }
        } catch (const os::FileFailure& failure) {
            throw std::runtime_error("cannot write " + quote(path_) + ": " + failure.what());
        }
        path_ = base + "-" + std::to_string(n) + std::string(extension);
    }
}

StampedFile::~StampedFile() {
    if (!kept_) {
        os::removeFile(path_);
    }
}

void tellPerson(std::string_view name, std::string_view what, const std::string& path) {
    std::error_code error;
    // With an error code this overload reports failure without throwing, and the path is then
    // printed as given.
    const auto where = std::filesystem::absolute(path, error);
    std::cerr << name << ": " << what << ' ' << (error ? path : where.string()) << '\n';
}

} // namespace tidepool
