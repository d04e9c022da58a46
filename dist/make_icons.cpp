// Makes the program's icons from its own picture: the first frame of the zero-based beams,
// drawn headless, cropped to a square and scaled down by area in linear light. Writes the
// hicolor theme's PNGs, the same pictures in one icon file for Windows and the window
// icon's source.
// Usage: make_icons OUTPUT_FOLDER SIZE...
//   writes OUTPUT_FOLDER/hicolor/SIZExSIZE/apps/tidepool.png for each size (at most 256),
//   OUTPUT_FOLDER/tidepool.ico and OUTPUT_FOLDER/window_icon.cpp

#include "core/program.h"
#include "core/rules.h"
#include "platform/headless/headless_platform.h"
#include "platform/pc/palette.h"
#include "platform/record/png_writer.h"
#include "platform/sdl/window_icon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace tidepool;

// The square of the screen that becomes the icon: a trough, a crest and the next ones.
constexpr int crop_left_px = 0;
constexpr int crop_top_px = 80;
constexpr int crop_side_px = 320;

/// An RGBA picture, 4 bytes a pixel.
struct Picture {
    int side_px = 0;
    std::vector<std::uint8_t> rgba;
};

/// The screen after the first frame of zero-based beams.
Screen beams() {
    RunOptions options;
    options.headless = true;
    options.mute = true;
    options.typed = {KeyPress{"x"}, KeyPress{"3"}};
    options.frames = 1;
    const Rules rules = rulesFor(Variant::tidepool);
    HeadlessPlatform platform(options, rules.break_handling);
    Program program(platform, rules);
    try {
        program.run();
    } catch (const ProgramEnd&) {
        // The run ends at its frame limit.
    }
    return platform.screen();
}

double toLinear(std::uint8_t value) {
    const double v = value / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

std::uint8_t fromLinear(double linear) {
    const double v =
        linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

/// The source pixels that fall into one target pixel, each with its share of it.
using Footprint = std::vector<std::pair<int, double>>;

/// For each of `to` target pixels along a line, the `from` source pixels it covers.
std::vector<Footprint> footprints(int from, int to) {
    std::vector<Footprint> result(static_cast<std::size_t>(to));
    const double scale = static_cast<double>(from) / to;
    for (int t = 0; t < to; ++t) {
        const double begin = t * scale;
        const double end = begin + scale;
        for (int s = static_cast<int>(begin); s < from && s < end; ++s) {
            const double covered = std::min<double>(end, s + 1) - std::max<double>(begin, s);
            result[static_cast<std::size_t>(t)].emplace_back(s, covered / scale);
        }
    }
    return result;
}

/// The crop scaled to `side_px`: each target pixel is the mean of the light of the source
/// pixels it covers, first along the rows, then down the columns.
Picture iconOf(const Screen& screen, int side_px) {
    const auto along = footprints(crop_side_px, side_px);
    const std::size_t side = static_cast<std::size_t>(side_px);
    // Linear light, 3 channels, crop_side_px rows of side_px pixels.
    std::vector<double> rows(static_cast<std::size_t>(crop_side_px) * side * 3);
    for (int y = 0; y < crop_side_px; ++y) {
        for (std::size_t x = 0; x < side; ++x) {
            for (const auto& [sx, share] : along[x]) {
                const Rgb colour = defaultPalette[screen.pixel(crop_left_px + sx, crop_top_px + y)];
                double* out = &rows[(static_cast<std::size_t>(y) * side + x) * 3];
                out[0] += share * toLinear(colour.r);
                out[1] += share * toLinear(colour.g);
                out[2] += share * toLinear(colour.b);
            }
        }
    }
    Picture icon{side_px, std::vector<std::uint8_t>(side * side * 4)};
    for (std::size_t y = 0; y < side; ++y) {
        for (std::size_t x = 0; x < side; ++x) {
            std::array<double, 3> light{};
            for (const auto& [sy, share] : along[y]) {
                for (std::size_t c = 0; c < 3; ++c) {
                    light[c] += share * rows[(static_cast<std::size_t>(sy) * side + x) * 3 + c];
                }
            }
            std::uint8_t* out = &icon.rgba[(y * side + x) * 4];
            for (std::size_t c = 0; c < 3; ++c) {
                out[c] = fromLinear(light[c]);
            }
            out[3] = 255;
        }
    }
    return icon;
}

void writePng(const std::filesystem::path& path, const Picture& picture) {
    std::filesystem::create_directories(path.parent_path());
    writeRgbaPng(path.string(), picture.side_px, picture.side_px, picture.rgba);
}

void writeWindowIconSource(const std::filesystem::path& path, const Picture& picture) {
    std::ofstream out(path);
    out << "// Made by make_icons from the program's own picture; not to be edited.\n"
           "#include \"platform/sdl/window_icon.h\"\n\n"
           "namespace tidepool::sdl {\n\n"
           "const std::array<std::uint8_t, std::size_t{window_icon_px} * window_icon_px * 4>\n"
           "    window_icon_rgba{\n";
    for (std::size_t i = 0; i < picture.rgba.size(); ++i) {
        out << (i % 16 == 0 ? "        " : " ") << static_cast<int>(picture.rgba[i]) << ','
            << (i % 16 == 15 ? "\n" : "");
    }
    out << "};\n\n} // namespace tidepool::sdl\n";
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

/// An icon file of Windows holding the PNGs as they are, the smallest first.
void writeIco(const std::filesystem::path& path,
              const std::vector<std::pair<int, std::filesystem::path>>& pngs) {
    std::string directory;
    std::string images;
    const auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            directory += static_cast<char>((value >> (8 * i)) & 0xFF);
        }
    };
    put(0, 2); // reserved
    put(1, 2); // an icon
    put(static_cast<std::uint32_t>(pngs.size()), 2);
    const std::uint32_t first_image = 6 + 16 * static_cast<std::uint32_t>(pngs.size());
    for (const auto& [side_px, png] : pngs) {
        std::ifstream in(png, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        put(side_px == 256 ? 0 : static_cast<std::uint32_t>(side_px), 1); // 0 stands for 256
        put(side_px == 256 ? 0 : static_cast<std::uint32_t>(side_px), 1);
        put(0, 1); // no palette
        put(0, 1);
        put(1, 2);  // planes
        put(32, 2); // bits a pixel
        put(static_cast<std::uint32_t>(bytes.size()), 4);
        put(first_image + static_cast<std::uint32_t>(images.size()), 4);
        images += bytes;
    }
    std::ofstream out(path, std::ios::binary);
    out << directory << images;
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: make_icons OUTPUT_FOLDER SIZE...\n";
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        const Screen screen = beams();
        std::vector<std::pair<int, std::filesystem::path>> pngs;
        for (int i = 2; i < argc; ++i) {
            const int side_px = std::stoi(argv[i]);
            if (side_px < 1 || side_px > crop_side_px) {
                throw std::runtime_error(std::string("bad icon size ") + argv[i]);
            }
            const std::string size = std::to_string(side_px) + "x" + std::to_string(side_px);
            const auto png = folder / "hicolor" / size / "apps" / "tidepool.png";
            writePng(png, iconOf(screen, side_px));
            if (side_px <= 256) { // the largest an icon file holds
                pngs.emplace_back(side_px, png);
            }
        }
        // The same pictures for Windows, where the programs carry them.
        writeIco(folder / "tidepool.ico", pngs);
        writeWindowIconSource(folder / "window_icon.cpp", iconOf(screen, sdl::window_icon_px));
    } catch (const std::exception& failure) {
        std::cerr << "make_icons: " << failure.what() << '\n';
        return 1;
    }
    return 0;
}
