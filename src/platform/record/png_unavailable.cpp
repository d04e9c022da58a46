#include "platform/record/png_writer.h"

#include <stdexcept>

namespace tidepool {

// The web build has no libpng: the page saves its screenshots from the canvas.
void writeScreenPng(const std::string& path, const Screen&) {
    throw std::runtime_error("cannot write " + path + ": the web build writes no PNG files");
}

} // namespace tidepool
