#pragma once

#include "platform/pc/screen.h"

#include <string>

namespace tidepool {

/// Writes the screen as a 640 x 480, 8-bit indexed PNG with the 16-colour palette.
/// Throws std::runtime_error when the file cannot be written.
void writeScreenPng(const std::string& path, const Screen& screen);

} // namespace tidepool
