/*
 * Runs program binaries to their end and reads the PNG, GIF and WAV files of a run into plain
 * structs that tests can compare. readPng goes through libpng and readGif through giflib, while
 * gifCodeSizes and readWav walk the raw bytes that slurp loads. When readPng, readGif or readWav
 * cannot read a file, it records a gtest failure and returns an empty struct, so the calling test
 * runs on.
 */
#include "support/files_and_processes.h"

#include "support/process.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#ifdef _WIN32
#include "platform/windows/wide.h"

#include <windows.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

namespace tidepool::testing {

namespace {

// Gives an empty string when the file cannot be opened. Binary mode keeps Windows from translating
// line ends, which would shift the offsets the callers use.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

bool runningAsRoot() {
#ifdef _WIN32
    return false;
#else
    return geteuid() == 0;
#endif
}

void giveToNobody([[maybe_unused]] const std::string& path) {
#ifndef _WIN32
    constexpr uid_t nobody = 65534;
    // A failed ASSERT returns from this helper alone; the calling test continues unless it checks
    // for a fatal failure.
    ASSERT_EQ(chown(path.c_str(), nobody, nobody), 0);
#endif
}

bool underWine() {
#ifdef _WIN32
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
#else
    return false;
#endif
}

std::string missingFolderReason() {
#ifdef _WIN32
    return windows::errorMessage(ERROR_PATH_NOT_FOUND);
#else
    return std::strerror(ENOENT);
#endif
}

std::size_t longestFileName() {
#ifdef NAME_MAX
    return NAME_MAX;
#else
    return 255; // Windows: UTF-16 units
#endif
}

// The process id keeps parallel runs apart, but asking twice for one name in the same test gives
// the same path. Parameterised suites have a slash in their name, as in BothPlayers/TitleTune,
// which would otherwise name a folder.
std::string tempPath(const std::string& name) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string prefix = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name()
                                         : std::string("test");
    for (char& c : prefix) {
        if (c == '/') {
            c = '_';
        }
    }
    return ::testing::TempDir() + prefix + "." + std::to_string(getpid()) + "." + name;
}

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

ProcessResult runBinary(const std::string& binary, const std::vector<std::string>& args,
                        const std::vector<std::pair<std::string, std::string>>& environment) {
    BackgroundProcess process(binary, args, environment);
    ProcessResult result;
    // A run that outlasts the limit gives -1, and the destructor then kills it. The output is
    // copied into the result first, because that destructor also deletes the output files.
    result.status = process.waitFor(std::chrono::seconds(120)).value_or(-1);
    result.out = process.out();
    result.err = process.err();
    return result;
}

IndexedImage readPng(const std::string& path) {
    IndexedImage image;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         &std::fclose);
    if (!file) {
        ADD_FAILURE() << "no PNG at " << path;
        return image;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to here. The branch frees its structs and returns a
    // fresh image, not the half-filled one.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        ADD_FAILURE() << "unreadable PNG " << path;
        return IndexedImage{};
    }
    png_init_io(png, file.get());
    png_read_info(png, info);
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    image.bit_depth = png_get_bit_depth(png, info);
    image.colour_type = png_get_color_type(png, info);
    png_colorp palette = nullptr;
    int entries = 0;
    if (png_get_PLTE(png, info, &palette, &entries) != 0) {
        for (int i = 0; i < entries; ++i) {
            image.palette.insert(image.palette.end(),
                                 {palette[i].red, palette[i].green, palette[i].blue});
        }
    }
    // No transformation is asked for, so rows stay as packed in the file. With 8-bit indices a row
    // is exactly `width` bytes, which IndexedImage::at counts on; 4-bit rows of 10 pixels would
    // take 5.
    const png_size_t row_bytes = png_get_rowbytes(png, info);
    image.pixels.resize(row_bytes * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        png_read_row(png, image.pixels.data() + row_bytes * static_cast<std::size_t>(y), nullptr);
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return image;
}

// Frames are laid over each other in order, and a `last` past the end stops at the final frame. On
// a screen 320 wide, pixel (2, 1) of a frame at left 10, top 5 lands at (5 + 1) * 320 + 10 + 2 =
// 1932.
std::vector<std::uint8_t> GifAnimation::pictureAfter(std::size_t last) const {
    std::vector<std::uint8_t> picture(static_cast<std::size_t>(width * height), 0);
    for (std::size_t i = 0; i <= last && i < frames.size(); ++i) {
        const Frame& frame = frames[i];
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                const std::uint8_t pixel =
                    frame.pixels[static_cast<std::size_t>(y * frame.width + x)];
                // A frame without transparency holds -1, which no byte equals, so its pixels are
                // all drawn.
                if (pixel != frame.transparent) {
                    picture[static_cast<std::size_t>((frame.top + y) * width + frame.left + x)] =
                        pixel;
                }
            }
        }
    }
    return picture;
}

std::vector<std::uint32_t> coloursOf(const std::vector<std::uint8_t>& palette,
                                     const std::vector<std::uint8_t>& pixels) {
    std::vector<std::uint32_t> colours;
    colours.reserve(pixels.size());
    for (const std::uint8_t pixel : pixels) {
        // Index 3 of a four-entry palette reads bytes 9 to 11 of 12; index 4 would need byte 14
        // and gets the marker instead. The marker's top byte is set, so it cannot equal a real
        // 0xRRGGBB colour.
        const std::size_t at = 3U * pixel;
        colours.push_back(at + 2 < palette.size()
                              ? static_cast<std::uint32_t>(palette[at]) << 16 |
                                    static_cast<std::uint32_t>(palette[at + 1]) << 8 |
                                    palette[at + 2]
                              : 0xFF000000U); // no such entry
    }
    return colours;
}

// Frames share the global palette, the one palette that readGif stores.
std::vector<std::uint32_t> GifAnimation::coloursAfter(std::size_t last) const {
    return coloursOf(palette, pictureAfter(last));
}

int GifAnimation::totalDelayCs() const {
    int total = 0;
    for (const Frame& frame : frames) {
        total += frame.delay_cs;
    }
    return total;
}

GifAnimation readGif(const std::string& path) {
    GifAnimation animation;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr) {
        ADD_FAILURE() << "no GIF at " << path << ": " << GifErrorString(error);
        return animation;
    }
    if (DGifSlurp(gif) != GIF_OK) {
        ADD_FAILURE() << "incomplete GIF " << path << ": " << GifErrorString(gif->Error);
        DGifCloseFile(gif, &error);
        return animation;
    }
    animation.width = gif->SWidth;
    animation.height = gif->SHeight;
    if (gif->SColorMap != nullptr) {
        for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
            const GifColorType& c = gif->SColorMap->Colors[i];
            animation.palette.insert(animation.palette.end(), {c.Red, c.Green, c.Blue});
        }
    }
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        GifAnimation::Frame frame;
        frame.left = image.ImageDesc.Left;
        frame.top = image.ImageDesc.Top;
        frame.width = image.ImageDesc.Width;
        frame.height = image.ImageDesc.Height;
        // Copied at one byte per pixel, because DGifCloseFile frees giflib's own buffer.
        frame.pixels.assign(image.RasterBits, image.RasterBits + frame.width * frame.height);
        GraphicsControlBlock control{};
        if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK) {
            frame.delay_cs = control.DelayTime;
            frame.disposal = control.DisposalMode;
            frame.transparent = control.TransparentColor;
        }
        for (int e = 0; e < image.ExtensionBlockCount; ++e) {
            const ExtensionBlock& block = image.ExtensionBlocks[e];
            // giflib attaches the extensions that precede an image to that image. Finding this
            // block is enough; its repeat count is not looked at.
            if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                std::string(reinterpret_cast<const char*>(block.Bytes), 11) == "NETSCAPE2.0") {
                animation.loops = true;
            }
        }
        animation.frames.push_back(std::move(frame));
    }
    DGifCloseFile(gif, &error);
    return animation;
}

std::vector<int> gifCodeSizes(const std::string& path) {
    const std::string bytes = slurp(path);
    const auto byte = [&](std::size_t at) {
        return at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0x3b;
    };
    // The high bit says a palette follows and the low three bits give its size: 0x80 means 2
    // entries or 6 bytes, 0xF7 means 256 entries or 768 bytes.
    const auto paletteBytes = [](unsigned flags) {
        return (flags & 0x80U) != 0 ? 3U * (2U << (flags & 7U)) : 0U;
    };
    // Data comes in runs led by a length byte, and a zero length ends them. For 02 aa bb 00 at
    // offset 20 it steps to 23 and returns 24.
    const auto skipBlocks = [&](std::size_t at) {
        while (byte(at) != 0) {
            at += 1 + byte(at);
        }
        return at + 1;
    };
    std::vector<int> sizes;
    // The signature and the screen descriptor take 13 bytes, with the global palette's flags at
    // offset 10.
    std::size_t at = 13 + paletteBytes(byte(10));
    while (byte(at) != 0x3b) {
        if (byte(at) == 0x21) { // an extension: its label, then its blocks
            at = skipBlocks(at + 2);
        } else if (byte(at) == 0x2c) { // an image: its descriptor, palette, code size, data
            // The descriptor is 10 bytes with its separator, the last being the flags of a local
            // palette; the code size follows that palette.
            at += 10 + paletteBytes(byte(at + 9));
            sizes.push_back(byte(at));
            at = skipBlocks(at + 1);
        } else {
            ADD_FAILURE() << "unknown block " << byte(at) << " in " << path;
            break;
        }
    }
    return sizes;
}

WavFile readWav(const std::string& path) {
    const std::string bytes = slurp(path);
    WavFile wav;
    const auto u16 = [&](std::size_t at) {
        return static_cast<int>(static_cast<unsigned char>(bytes[at]) |
                                static_cast<unsigned char>(bytes[at + 1]) << 8);
    };
    const auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(u16(at)) | static_cast<std::uint32_t>(u16(at + 2)) << 16;
    };
    // The length is tested first, so the fixed offsets below stay inside the string. Finding
    // "data" at 36 also means a 16-byte format chunk with no other chunk before the samples.
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 ||
        bytes.compare(8, 8, "WAVEfmt ") != 0 || bytes.compare(36, 4, "data") != 0) {
        ADD_FAILURE() << "not a plain WAV file: " << path;
        return wav;
    }
    EXPECT_EQ(u16(20), 1) << "PCM";
    wav.channels = u16(22);
    wav.sample_rate = static_cast<int>(u32(24));
    wav.bits = u16(34);
    const std::uint32_t data_bytes = u32(40);
    EXPECT_EQ(data_bytes + 44, bytes.size());
    for (std::size_t at = 44; at + 1 < bytes.size(); at += 2) {
        // The narrowing restores the sign: bytes ff ff give 65535 and then -1. Samples are taken
        // as 16-bit whatever wav.bits says.
        wav.samples.push_back(static_cast<std::int16_t>(u16(at)));
    }
    return wav;
}

} // namespace tidepool::testing
