#include "platform/record/output_file.h"

#include "common/quoted.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace tidepool {

namespace {

constexpr std::size_t buffer_bytes = 64 * 1024;

std::string folderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? std::string(".") : folder;
}

std::string errorLine(const std::string& path, std::string_view reason) {
    return "cannot write " + quote(path) + ": " + std::string(reason);
}

} // namespace

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {
    const std::string name = std::filesystem::path(path_).filename().string();
    std::string pattern = folderOf(path_) + "/." + name + ".XXXXXX";
    fd_ = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) {
        failWithErrno();
    }
    temporary_ = pattern;
    // mkostemp makes the file private; a new output gets the mode any new file gets.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd_, 0666 & ~mask);
    buffer_.reserve(buffer_bytes);
}

AtomicFile::~AtomicFile() {
    if (fd_ >= 0) {
        close(fd_);
    }
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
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
    if (::stat(path_.c_str(), &target) == 0 && S_ISREG(target.st_mode) &&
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
    if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
        failWithErrno();
    }
    temporary_.clear();
    // The new name is on the disk once its folder is.
    const int folder = ::open(folderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
}

namespace {

/// The folder, without links, and the name a path's file has in it.
std::string entryOf(const std::string& path) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::canonical(folderOf(path), error);
    const std::string name = std::filesystem::path(path).filename().string();
    return (error ? std::filesystem::path(folderOf(path)).lexically_normal() : folder).string() +
           "/" + name;
}

} // namespace

bool sameOutputEntry(const std::string& a, const std::string& b) {
    return entryOf(a) == entryOf(b);
}

bool isThisProgram(const std::string& path) {
    struct stat program {};
    struct stat target {};
    return ::stat("/proc/self/exe", &program) == 0 && ::stat(path.c_str(), &target) == 0 &&
           program.st_dev == target.st_dev && program.st_ino == target.st_ino;
}

std::optional<std::string> outputPathProblem(const std::string& path) {
    struct stat target {};
    if (::stat(path.c_str(), &target) == 0) {
        if (S_ISDIR(target.st_mode)) {
            return errorLine(path, "it is a folder");
        }
        if (!S_ISREG(target.st_mode)) {
            return errorLine(path, "it is not a regular file");
        }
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
