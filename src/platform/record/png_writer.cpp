/*
 * Encodes pictures as PNG with libpng, whose output goes to an AtomicFile. Both public functions
 * end in writePng, which asks a callback for one row at a time. libpng reports errors by a long
 * jump and the file by exceptions, so the callbacks translate between them: a file error is stored
 * in the PngSink, passed to libpng as an error of its own, and thrown again once control is back
 * in writePng. The commit comes last, so an earlier failure leaves the target as it was.
 */
#include "platform/record/png_writer.h"

#include "common/quoted.h"
#include "platform/pc/palette.h"
#include "platform/record/output_file.h"

#include <png.h>

#include <functional>
#include <stdexcept>

namespace tidepool {

namespace {

/// What libpng's callbacks share with the writer: the file, and the first error.
struct PngSink {
    AtomicFile* file = nullptr;
    std::string error;      ///< libpng's own
    std::string file_error; ///< the file's error line
};

[[noreturn]] void onPngError(png_structp png, png_const_charp message) {
    auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
    if (sink->error.empty()) {
        sink->error = message;
    }
    // libpng requires that its error handler never return; this jump lands at the setjmp in
    // writePng.
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

void onPngWrite(png_structp png, png_bytep data, png_size_t size) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    // An exception must not travel through libpng's C frames, so it ends here and only its text
    // goes on.
    try {
        sink->file->write(data, size);
        return;
    } catch (const std::runtime_error& failure) {
        sink->file_error = failure.what();
    }
    png_error(png, "write failed"); // outside the handler: it does not return
}

void onPngFlush(png_structp) {}

/// Writes an 8-bit PNG of that colour type, with the palette if one is given, whole or not
/// at all; `row(y)` gives the bytes of row y.
void writePng(const std::string& path, int width_px, int height_px, int colour_type,
              const std::vector<png_color>& palette,
              const std::function<const std::uint8_t*(int)>& row) {
    AtomicFile file(path);
    PngSink sink{&file, {}, {}};
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, onPngError, onPngWarning);
    if (png == nullptr) {
        file.fail("out of memory");
    }
    png_infop info = png_create_info_struct(png);
    // A null `info` is tested first and skips setjmp; any libpng error after that comes back to
    // this line with a nonzero result and takes the same cleanup.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        // After a failed write both strings are set, because onPngError has stored "write failed"
        // too. The file's own line says more, so it wins.
        if (!sink.file_error.empty()) {
            throw std::runtime_error(sink.file_error);
        }
        file.fail(sink.error.empty() ? "out of memory" : sink.error);
    }
    png_set_write_fn(png, &sink, onPngWrite, onPngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width_px), static_cast<png_uint_32>(height_px),
                 8, colour_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The palette has to be set before png_write_info, which writes the chunks that precede the
    // pixels.
    if (!palette.empty()) {
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    }
    png_write_info(png, info);
    for (int y = 0; y < height_px; ++y) {
        png_write_row(png, row(y));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    file.commit();
}

} // namespace

void writeScreenPng(const std::string& path, const Screen& screen) {
    std::vector<png_color> palette;
    for (const Rgb& colour : defaultPalette) {
        palette.push_back({colour.r, colour.g, colour.b});
    }
    const auto& pixels = screen.pixels();
    writePng(path, Screen::width_px, Screen::height_px, PNG_COLOR_TYPE_PALETTE, palette,
             [&](int y) { return pixels.data() + static_cast<std::size_t>(y) * Screen::width_px; });
}

void writeRgbaPng(const std::string& path, int width_px, int height_px,
                  const std::vector<std::uint8_t>& rgba) {
    // The sign tests come first because a negative size would wrap to a huge one in the casts. A 2
    // x 3 picture must bring exactly 2 * 3 * 4 = 24 bytes, or the row pointers below would run
    // past the data.
    if (width_px < 1 || height_px < 1 ||
        rgba.size() !=
            static_cast<std::size_t>(width_px) * static_cast<std::size_t>(height_px) * 4) {
        throw std::runtime_error("cannot write " + quote(path) + ": the picture's size is wrong");
    }
    writePng(path, width_px, height_px, PNG_COLOR_TYPE_RGB_ALPHA, {}, [&](int y) {
        return rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_px) * 4;
    });
}

} // namespace tidepool
