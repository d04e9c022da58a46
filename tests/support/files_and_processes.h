#pragma once

// What the tests that start processes or read the files of a run use: the programs' own
// binaries, PNG screenshots, GIF and WAV recordings. The in-process suite (which also runs
// compiled to WebAssembly) does without them.

#include "support/test_support.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tidepool::testing {

/// A finished process.
struct ProcessResult {
    int status = -1;
    std::string out;
    std::string err;
};
/// Runs a program binary with arguments (each passed as one word).
ProcessResult runBinary(const std::string& binary, const std::vector<std::string>& args,
                        const std::vector<std::pair<std::string, std::string>>& environment = {});

/// Whether the tests run as root, whom permissions do not hold back (never on Windows).
bool runningAsRoot();
/// Gives a file to the user nobody (POSIX; root only).
void giveToNobody(const std::string& path);
/// Whether the tests run under wine, which keeps the path each file was opened at: a
/// folder moved under an open file is not followed there.
bool underWine();
/// The reason an output gets when its folder is missing, in the system's words.
std::string missingFolderReason();
/// The longest name of a file in a folder.
std::size_t longestFileName();

/// A fresh path in the test's temporary folder.
std::string tempPath(const std::string& name);

/// The names of what a folder holds, sorted.
std::vector<std::string> namesIn(const std::filesystem::path& folder);

/// The colour (0xRRGGBB) of each of `pixels` in `palette` (r, g, b per entry).
std::vector<std::uint32_t> coloursOf(const std::vector<std::uint8_t>& palette,
                                     const std::vector<std::uint8_t>& pixels);

/// An 8-bit indexed PNG read back: its size, palette and pixels.
struct IndexedImage {
    int width = 0;
    int height = 0;
    int bit_depth = 0;
    int colour_type = 0;
    std::vector<std::uint8_t> palette; ///< r, g, b per entry
    std::vector<std::uint8_t> pixels;
    int at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};
IndexedImage readPng(const std::string& path);

/// An animated GIF read back with giflib, whole: the logical screen, the global palette,
/// whether it loops, and each frame's rectangle, pixels, delay and disposal.
struct GifAnimation {
    struct Frame {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        int delay_cs = 0;
        int disposal = 0;
        /// The index that leaves the pixel below as it was, or -1.
        int transparent = -1;
        std::vector<std::uint8_t> pixels;
    };
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> palette; ///< r, g, b per entry
    bool loops = false;
    std::vector<Frame> frames;
    /// The picture once frames 0..`last` are drawn over colour 0, as the screen's pixels;
    /// a frame's transparent pixels leave the pixel below.
    std::vector<std::uint8_t> pictureAfter(std::size_t last) const;
    /// The same picture's colours (0xRRGGBB) in the file's palette.
    std::vector<std::uint32_t> coloursAfter(std::size_t last) const;
    int totalDelayCs() const;
};
/// Fails the test when the file is not a complete, readable GIF.
GifAnimation readGif(const std::string& path);
/// The LZW code size that leads each image of a GIF file, in order (read from its bytes:
/// giflib keeps none).
std::vector<int> gifCodeSizes(const std::string& path);

/// The samples of a 16-bit mono WAV file, with its format checked.
struct WavFile {
    int sample_rate = 0;
    int channels = 0;
    int bits = 0;
    std::vector<std::int16_t> samples;
};
WavFile readWav(const std::string& path);

} // namespace tidepool::testing
