#pragma once

// The file of a GIF recording, in the one place that calls giflib: a 640 x 480 animation in
// 16 colours that loops, and its frames as they come, each with its delay and transparent
// index and its pixels coded already (gif_frame_encoder.h). The file is written whole or
// not at all (AtomicFile): every byte goes through one write function, and the file is
// opened and closed in one place each.

#include "platform/pc/palette.h"
#include "platform/record/gif_frame_encoder.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace tidepool {

class GifFile {
public:
    /// Opens the file at `path` and writes its head: the screen, whose palette lists
    /// `colours`, and the loop. Throws std::runtime_error when it cannot be written.
    GifFile(const std::string& path, const std::array<Rgb, 16>& colours);
    /// Drops the file quietly when close() was not called: the target stays as it was.
    ~GifFile();
    GifFile(const GifFile&) = delete;
    GifFile& operator=(const GifFile&) = delete;

    /// One frame, shown for `delay_cs` hundredths of a second (at most 65 535) over what
    /// was there. Throws std::runtime_error when it cannot be written.
    void putFrame(const GifFrameEncoder::Frame& frame, std::int64_t delay_cs);
    /// Writes the trailer and puts the complete file in place. Throws std::runtime_error
    /// when it cannot.
    void close();

private:
    class Encoder;
    std::unique_ptr<Encoder> encoder_;
};

} // namespace tidepool
