// The web build has no libpng: the page makes the PNG. A picture is written under its PNG's
// name as an uncompressed 16-colour bitmap (BMP), which the page, taking every file the run
// writes as a download, decodes and saves as the PNG it names (page/downloads.js).
#include "platform/record/png_writer.h"

#include "platform/pc/palette.h"
#include "platform/record/output_file.h"

#include <array>

namespace tidepool {

namespace {

constexpr std::uint32_t header_bytes = 14 + 40;
constexpr std::uint32_t palette_bytes = defaultPalette.size() * 4;
constexpr std::uint32_t pixel_bytes = Screen::width_px * Screen::height_px;

/// Appends `value` little-endian in `bytes` bytes.
template <std::size_t N>
void put(std::array<std::uint8_t, N>& to, std::size_t& at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        to[at++] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

} // namespace

void writeScreenPng(const std::string& path, const Screen& screen) {
    std::array<std::uint8_t, header_bytes + palette_bytes> head{};
    std::size_t at = 0;
    // The file's header, then the picture's: 8 bits a pixel, rows from the bottom up (each
    // 640 bytes, already a whole number of 4-byte words), no compression, 16 colours.
    put(head, at, 'B' | 'M' << 8, 2);
    put(head, at, header_bytes + palette_bytes + pixel_bytes, 4);
    put(head, at, 0, 4);
    put(head, at, header_bytes + palette_bytes, 4);
    put(head, at, 40, 4);
    put(head, at, Screen::width_px, 4);
    put(head, at, Screen::height_px, 4);
    put(head, at, 1, 2);
    put(head, at, 8, 2);
    put(head, at, 0, 4);
    put(head, at, pixel_bytes, 4);
    put(head, at, 2835, 4); // 72 dots an inch, as metres
    put(head, at, 2835, 4);
    put(head, at, defaultPalette.size(), 4);
    put(head, at, defaultPalette.size(), 4);
    for (const Rgb& colour : defaultPalette) {
        put(head, at, colour.b | colour.g << 8 | colour.r << 16, 4);
    }
    AtomicFile file(path);
    file.write(head.data(), head.size());
    for (int y = Screen::height_px - 1; y >= 0; --y) {
        file.write(screen.pixels().data() + static_cast<std::size_t>(y) * Screen::width_px,
                   Screen::width_px);
    }
    file.commit();
}

} // namespace tidepool
