/*
 * Runs shell commands for their output and reads pixel files back; both functions answer failure
 * with an empty result instead of throwing.
 */
#include "desktop/desktop_process.h"

#include <array>
#include <cstdio>
#include <fstream>

namespace tidepool::testing {

std::string shell(const std::string& command) {
    std::string result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    std::array<char, 4096> buffer{};
    std::size_t got = 0;
    while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        result.append(buffer.data(), got);
    }
    pclose(pipe);
    return result;
}

RgbImage readPpm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    RgbImage image;
    in >> magic >> image.width >> image.height >> maximum;
    // Exactly one whitespace byte ends the header. Skipping more would swallow a first pixel byte
    // such as 0x20, which is data here.
    in.get();
    // A file that failed to open also ends here, its magic still empty.
    if (magic != "P6" || maximum != 255 || image.width <= 0 || image.height <= 0) {
        return {};
    }
    image.rgb.resize(static_cast<std::size_t>(image.width * image.height * 3));
    in.read(reinterpret_cast<char*>(image.rgb.data()),
            static_cast<std::streamsize>(image.rgb.size()));
    return image;
}

} // namespace tidepool::testing
