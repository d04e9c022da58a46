#include "platform/record/output_file.h"

#include "common/quoted.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>

namespace tidepool {

namespace {

constexpr std::size_t buffer_bytes = 64 * 1024;
/// The letters a temporary file's name ends in, picked at random.
constexpr std::string_view temporary_letters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t temporary_suffix_letters = 6;

std::string folderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? std::string(".") : folder;
}

std::string errorLine(const std::string& path, std::string_view reason) {
    return "cannot write " + quote(path) + ": " + std::string(reason);
}

} // namespace

AtomicFile::AtomicFile(std::string path)
    : path_(std::move(path)), name_(std::filesystem::path(path_).filename().string()) {
    folder_ = ::open(folderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#ifdef O_PATH
    if (folder_ < 0 && errno == EACCES) {
        // A folder one may write in but not list: held without reading it.
        folder_ = ::open(folderOf(path_).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
#endif
    if (folder_ < 0) {
        failWithErrno();
    }
    std::random_device seed;
    std::mt19937 pick(seed());
    std::uniform_int_distribution<std::size_t> letter(0, temporary_letters.size() - 1);
    for (int attempt = 0; fd_ < 0; ++attempt) {
        // A target whose name is near the longest a folder takes still gets a temporary one.
        // Appended, not joined with +, which GCC 12's release build takes for overlapping
        // copies.
        std::string temporary = ".";
        temporary += name_.substr(0, NAME_MAX - 2 - temporary_suffix_letters);
        temporary += '.';
        for (std::size_t i = 0; i < temporary_suffix_letters; ++i) {
            temporary += temporary_letters[letter(pick)];
        }
        // Made as any new file is (the umask's mode); commit() gives it the replaced one's.
        fd_ = ::openat(folder_, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            held_.emplace(folder_, temporary);
            temporary_ = std::move(temporary);
        } else if (errno != EEXIST || attempt == 100) {
            const int error = errno;
            close(folder_);
            folder_ = -1;
            errno = error;
            failWithErrno();
        }
    }
    buffer_.reserve(buffer_bytes);
}

AtomicFile::~AtomicFile() {
    if (fd_ >= 0) {
        close(fd_);
    }
    if (!temporary_.empty()) {
        unlinkat(folder_, temporary_.c_str(), 0);
    }
    held_.reset(); // before the folder it names the file in is closed
    if (folder_ >= 0) {
        close(folder_);
    }
}

void AtomicFile::fail(std::string_view reason) const {
    throw std::runtime_error(errorLine(path_, reason));
}

void AtomicFile::failWithErrno() const {
    fail(std::strerror(errno));
}

void AtomicFile::write(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    if (buffer_.size() + size > buffer_bytes) {
        flushBuffer();
    }
    if (size >= buffer_bytes) {
        buffer_.assign(bytes, size);
        flushBuffer();
        return;
    }
    buffer_.append(bytes, size);
}

void AtomicFile::flushBuffer() {
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t wrote = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) {
                continue;
            }
            failWithErrno();
        }
        done += static_cast<std::size_t>(wrote);
    }
    buffer_.clear();
}

void AtomicFile::commit() {
    flushBuffer();
    // A file that replaces another keeps its permissions (a private recording stays private).
    struct stat target {};
    if (fstatat(folder_, name_.c_str(), &target, 0) == 0 && S_ISREG(target.st_mode) &&
        fchmod(fd_, target.st_mode & 0777) != 0) {
        failWithErrno();
    }
    if (fsync(fd_) != 0) {
        failWithErrno();
    }
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) {
        failWithErrno();
    }
    if (renameat(folder_, temporary_.c_str(), folder_, name_.c_str()) != 0) {
        failWithErrno();
    }
    temporary_.clear();
    held_.reset();
    // The new name is on the disk once its folder is (a folder held without reading it
    // cannot be flushed: the name then reaches the disk with the system's next flush).
    fsync(folder_);
}

std::string outputEntry(const std::string& path) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::canonical(folderOf(path), error);
    const std::string name = std::filesystem::path(path).filename().string();
    return (error ? std::filesystem::path(folderOf(path)).lexically_normal() : folder).string() +
           "/" + name;
}

bool sameOutputEntry(const std::string& a, const std::string& b) {
    return outputEntry(a) == outputEntry(b);
}

bool isThisProgram(const std::string& path) {
    struct stat program {};
    struct stat target {};
    return ::stat("/proc/self/exe", &program) == 0 && ::stat(path.c_str(), &target) == 0 &&
           program.st_dev == target.st_dev && program.st_ino == target.st_ino;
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
        return errorLine(path, std::strerror(errno));
    }
    if (geteuid() == 0 && (file.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        return errorLine(path, "it is read-only");
    }
    struct stat entry {};
    struct stat folder {};
    if (geteuid() != 0 && ::lstat(path.c_str(), &entry) == 0 &&
        ::stat(folderOf(path).c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) != 0 &&
        entry.st_uid != geteuid() && folder.st_uid != geteuid()) {
        return errorLine(path, "it is another user's file in a folder where only its owner "
                               "may replace it");
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> outputPathProblem(const std::string& path) {
    if (leadsThroughSystemLink(path)) {
        return errorLine(path, "it is a link the system keeps in /dev or /proc");
    }
    struct stat target {};
    if (::stat(path.c_str(), &target) == 0) {
        if (S_ISDIR(target.st_mode)) {
            return errorLine(path, "it is a folder");
        }
        if (!S_ISREG(target.st_mode)) {
            return errorLine(path, "it is not a regular file");
        }
        if (auto problem = replaceProblem(path, target)) {
            return problem;
        }
    } else if (errno != ENOENT) {
        // A name too long for its folder, a loop of links, a folder one may not search:
        // nothing could be written there. (The temporary file's name is made short enough
        // for its folder, so the probe below would not see a name too long.)
        return errorLine(path, std::strerror(errno));
    }
    struct stat folder {};
    if (::stat(folderOf(path).c_str(), &folder) == 0 && !S_ISDIR(folder.st_mode)) {
        return errorLine(path, std::strerror(ENOTDIR));
    }
    // The one sure test that the folder takes a file: make the temporary file, and drop it.
    try {
        const AtomicFile probe(path);
    } catch (const std::runtime_error& failure) {
        return failure.what();
    }
    return std::nullopt;
}

} // namespace tidepool
