#include "platform/record/png_writer.h"

#include "common/quoted.h"

#include <stdexcept>

namespace tidepool {

// The web build has no libpng: the page saves its screenshots from the canvas.
std::optional<std::string_view> whyNoPngFiles() {
    return "the page writes no PNG files: its Screenshot button saves the picture shown";
}

void writeScreenPng(const std::string& path, const Screen&) {
    throw std::runtime_error("cannot write " + quote(path) + ": " + std::string(*whyNoPngFiles()));
}

} // namespace tidepool
