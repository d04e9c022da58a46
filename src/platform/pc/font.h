#pragma once

#include <array>
#include <cstdint>

namespace tidepool {

/// One 8 x 16 glyph: 16 rows, the most significant bit of each byte is the leftmost pixel.
using Glyph = std::array<std::uint8_t, 16>;

/// The glyph of a character of the text grid. Printable ASCII comes from GNU Unifont;
/// every other byte shows as a blank cell.
const Glyph& glyphFor(unsigned char character);

} // namespace tidepool
