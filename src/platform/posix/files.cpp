#include "platform/os/files.h"

#include "platform/posix/held_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>

namespace tidepool::os {

namespace {

/// The letters a temporary file's name ends in, picked at random.
constexpr std::string_view temporary_letters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t temporary_suffix_letters = 6;

std::string folderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? std::string(".") : folder;
}

[[noreturn]] void failWith(int error) {
    throw FileFailure(std::strerror(error));
}

} // namespace

struct TemporaryFile::Held {
    std::string name;                         ///< the target's name in its folder
    int folder = -1;                          ///< the target's folder, held open
    std::string temporary;                    ///< the temporary file's name in that folder
    std::optional<posix::HeldName> held_name; ///< that name, for a signal that ends the run
    int fd = -1;

    ~Held() {
        if (fd >= 0) {
            close(fd);
        }
        if (!temporary.empty()) {
            unlinkat(folder, temporary.c_str(), 0);
        }
        held_name.reset(); // before the folder it names the file in is closed
        if (folder >= 0) {
            close(folder);
        }
    }
};

TemporaryFile::TemporaryFile(const std::string& target) : held_(std::make_unique<Held>()) {
    Held& held = *held_;
    held.name = std::filesystem::path(target).filename().string();
    held.folder = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#ifdef O_PATH
    if (held.folder < 0 && errno == EACCES) {
        // A folder one may write in but not list: held without reading it.
        held.folder = ::open(folderOf(target).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
#endif
    if (held.folder < 0) {
        failWith(errno);
    }
    std::random_device seed;
    std::mt19937 pick(seed());
    std::uniform_int_distribution<std::size_t> letter(0, temporary_letters.size() - 1);
    for (int attempt = 0; held.fd < 0; ++attempt) {
        // A target whose name is near the longest a folder takes still gets a temporary one.
        // Appended, not joined with +, which GCC 12's release build takes for overlapping
        // copies.
        std::string temporary = ".";
        temporary += held.name.substr(0, NAME_MAX - 2 - temporary_suffix_letters);
        temporary += '.';
        for (std::size_t i = 0; i < temporary_suffix_letters; ++i) {
            temporary += temporary_letters[letter(pick)];
        }
        // Made as any new file is (the umask's mode); replaceTarget() gives it the
        // replaced one's.
        held.fd =
            ::openat(held.folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (held.fd >= 0) {
            held.held_name.emplace(held.folder, temporary);
            held.temporary = std::move(temporary);
        } else if (errno != EEXIST || attempt == 100) {
            failWith(errno);
        }
    }
}

TemporaryFile::~TemporaryFile() = default;

void TemporaryFile::write(const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t wrote = ::write(held_->fd, data + done, size - done);
        if (wrote < 0) {
            if (errno == EINTR) {
                continue;
            }
            failWith(errno);
        }
        done += static_cast<std::size_t>(wrote);
    }
}

void TemporaryFile::replaceTarget() {
    Held& held = *held_;
    // A file that replaces another keeps its permissions (a private recording stays private).
    struct stat target {};
    if (fstatat(held.folder, held.name.c_str(), &target, 0) == 0 && S_ISREG(target.st_mode) &&
        fchmod(held.fd, target.st_mode & 0777) != 0) {
        failWith(errno);
    }
    if (fsync(held.fd) != 0) {
        failWith(errno);
    }
    const int fd = held.fd;
    held.fd = -1;
    if (close(fd) != 0) {
        failWith(errno);
    }
    if (renameat(held.folder, held.temporary.c_str(), held.folder, held.name.c_str()) != 0) {
        failWith(errno);
    }
    held.temporary.clear();
    held.held_name.reset();
    // The new name is on the disk once its folder is (a folder held without reading it
    // cannot be flushed: the name then reaches the disk with the system's next flush).
    fsync(held.folder);
}

namespace {

bool inSystemFolder(const std::filesystem::path& folder) {
    const std::string text = folder.string();
    const auto within = [&](std::string_view root) {
        return text.compare(0, root.size(), root) == 0 &&
               (text.size() == root.size() || text[root.size()] == '/');
    };
    // /dev/shm is the system's, but its files are anyone's.
    return (within("/dev") && !within("/dev/shm")) || within("/proc");
}

/// Whether `path` is a link that lies in /dev or /proc, or leads through one (/dev/stdout,
/// /dev/fd/1, a link to either): the system keeps those links, and a file renamed into place
/// of one would stand in for it for every process that shares the folder.
bool leadsThroughSystemLink(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path at = fs::absolute(path, error);
    for (int hop = 0; !error && hop < 40; ++hop) { // as many links as the system follows
        if (!fs::is_symlink(at, error)) {
            return false;
        }
        const fs::path folder = fs::weakly_canonical(at.parent_path(), error);
        if (error || inSystemFolder(folder)) {
            return !error;
        }
        const fs::path next = fs::read_symlink(at, error);
        at = next.is_absolute() ? next : folder / next;
    }
    return false;
}

/// Whether the entry at the path could be replaced by a file renamed onto it: one may write
/// the file, and a folder that keeps its entries for their owners (the sticky bit, as /tmp)
/// lets one replace it.
std::optional<std::string> replaceProblem(const std::string& path, const struct stat& file) {
    // A file one may not write is kept, though its folder would let a new file take its
    // name: so a person's read-only file stays, as under any other program. Root may write
    // any file, so for root the file's own mode says whether it is read-only.
    if (access(path.c_str(), W_OK) != 0) {
        return std::strerror(errno);
    }
    if (geteuid() == 0 && (file.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        return "it is read-only";
    }
    struct stat entry {};
    struct stat folder {};
    if (geteuid() != 0 && ::lstat(path.c_str(), &entry) == 0 &&
        ::stat(folderOf(path).c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) != 0 &&
        entry.st_uid != geteuid() && folder.st_uid != geteuid()) {
        return "it is another user's file in a folder where only its owner may replace it";
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> entryProblem(const std::string& path) {
    if (leadsThroughSystemLink(path)) {
        return "it is a link the system keeps in /dev or /proc";
    }
    struct stat target {};
    if (::stat(path.c_str(), &target) == 0) {
        if (S_ISDIR(target.st_mode)) {
            return "it is a folder";
        }
        if (!S_ISREG(target.st_mode)) {
            return "it is not a regular file";
        }
        if (auto problem = replaceProblem(path, target)) {
            return problem;
        }
    } else if (errno != ENOENT) {
        // A name too long for its folder, a loop of links, a folder one may not search:
        // nothing could be written there. (The temporary file's name is made short enough
        // for its folder, so the probe would not see a name too long.)
        return std::strerror(errno);
    }
    struct stat folder {};
    if (::stat(folderOf(path).c_str(), &folder) == 0 && !S_ISDIR(folder.st_mode)) {
        return std::strerror(ENOTDIR);
    }
    return std::nullopt;
}

std::string entryOf(const std::string& path) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::canonical(folderOf(path), error);
    const std::string name = std::filesystem::path(path).filename().string();
    return (error ? std::filesystem::path(folderOf(path)).lexically_normal() : folder).string() +
           "/" + name;
}

bool isThisProgram(const std::string& path) {
    struct stat program {};
    struct stat target {};
    return ::stat("/proc/self/exe", &program) == 0 && ::stat(path.c_str(), &target) == 0 &&
           program.st_dev == target.st_dev && program.st_ino == target.st_ino;
}

bool createNewFile(const std::string& path) {
    // Made as any new file is (the umask's mode).
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
        close(fd);
        return true;
    }
    if (errno != EEXIST) {
        failWith(errno);
    }
    return false;
}

void removeFile(const std::string& path) {
    unlink(path.c_str());
}

} // namespace tidepool::os
