#pragma once

#include "platform/pc/screen.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tidepool {

/// Writes the screen as a 640 x 480, 8-bit indexed PNG with the 16-colour palette.
/// Throws std::runtime_error when the file cannot be written.
void writeScreenPng(const std::string& path, const Screen& screen);

/// Writes a picture of 8-bit red, green, blue and alpha, row by row from the top, as a PNG.
/// Throws std::runtime_error when the file cannot be written.
void writeRgbaPng(const std::string& path, int width_px, int height_px,
                  const std::vector<std::uint8_t>& rgba);

} // namespace tidepool
