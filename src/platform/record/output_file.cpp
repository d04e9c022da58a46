/*
 * Collects written bytes in memory and passes them in large pieces to a temporary file, which
 * takes the target's place on commit. A caller constructs the file, writes any number of times and
 * commits last. Each os::FileFailure caught here becomes a one-line std::runtime_error naming the
 * path. The free functions answer questions about a path before anything is written to it.
 */
#include "platform/record/output_file.h"

#include "common/quoted.h"

namespace tidepool {

namespace {

constexpr std::size_t buffer_bytes = 64 * 1024;

std::string errorLine(const std::string& path, std::string_view reason) {
    return "cannot write " + quote(path) + ": " + std::string(reason);
}

} // namespace

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {
    try {
        file_.emplace(path_);
    } catch (const os::FileFailure& failure) {
        fail(failure.what());
    }
    buffer_.reserve(buffer_bytes);
}

AtomicFile::~AtomicFile() = default;

void AtomicFile::fail(std::string_view reason) const {
    throw std::runtime_error(errorLine(path_, reason));
}

void AtomicFile::write(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    // With 65,000 bytes waiting, 1,000 more would pass 65,536, so the waiting ones go out first,
    // which keeps the bytes in order.
    if (buffer_.size() + size > buffer_bytes) {
        flushBuffer();
    }
    // The buffer is empty here: had it held even one byte, a block this large would have forced
    // the flush above. So assign() overwrites nothing unwritten.
    if (size >= buffer_bytes) {
        buffer_.assign(bytes, size);
        flushBuffer();
        return;
    }
    buffer_.append(bytes, size);
}

void AtomicFile::flushBuffer() {
    try {
        file_->write(buffer_.data(), buffer_.size());
    } catch (const os::FileFailure& failure) {
        fail(failure.what());
    }
    buffer_.clear();
}

void AtomicFile::commit() {
    // The last bytes, often less than a full buffer, are still in memory and must reach the
    // temporary file before it replaces the target.
    flushBuffer();
    try {
        file_->replaceTarget();
    } catch (const os::FileFailure& failure) {
        fail(failure.what());
    }
}

std::string outputEntry(const std::string& path) {
    return os::entryOf(path);
}

bool sameOutputEntry(const std::string& a, const std::string& b) {
    return outputEntry(a) == outputEntry(b);
}

bool isThisProgram(const std::string& path) {
    return os::isThisProgram(path);
}

std::optional<std::string> outputPathProblem(const std::string& path) {
    if (auto problem = os::entryProblem(path)) {
        return errorLine(path, *problem);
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
