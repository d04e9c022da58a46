// The web build has no giflib: a GIF recording cannot be had there, and says so.
#include "platform/record/gif_recording.h"

#include <stdexcept>

namespace tidepool {

class GifOutput {};

GifRecording::GifRecording(std::string path, std::int64_t start_ns, const GifPaletteOrder&)
    : path_(std::move(path)), start_ns_(start_ns) {
    throw std::runtime_error("cannot write " + path_ + ": the web build writes no GIF files");
}

GifRecording::~GifRecording() = default;

void GifRecording::pictureShown(const Screen&, const ChangedRows&, std::int64_t) {}

void GifRecording::finish(const Screen&, std::int64_t, std::int64_t) {}

} // namespace tidepool
