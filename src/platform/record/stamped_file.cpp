#include "platform/record/stamped_file.h"

#include "common/quoted.h"
#include "platform/record/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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
    for (int n = 2;; ++n) {
        // Made as any new file is (the umask's mode); the writer's file replaces it.
        const bool free = held.empty() || held.count(outputEntry(path_)) == 0;
        const int fd =
            free ? ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666) : -1;
        if (fd >= 0) {
            close(fd);
            held_.emplace(AT_FDCWD, path_);
            return;
        }
        if (free && errno != EEXIST) {
            throw std::runtime_error("cannot write " + quote(path_) + ": " + std::strerror(errno));
        }
        path_ = base + "-" + std::to_string(n) + std::string(extension);
    }
}

StampedFile::~StampedFile() {
    if (!kept_) {
        unlink(path_.c_str());
    }
}

void tellPerson(std::string_view name, std::string_view what, const std::string& path) {
    std::error_code error;
    const auto where = std::filesystem::absolute(path, error);
    std::cerr << name << ": " << what << ' ' << (error ? path : where.string()) << '\n';
}

} // namespace tidepool
