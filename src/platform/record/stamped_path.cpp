/*
 * Builds a file name from a program name and the local time, numbered past files that exist, and
 * prints where a file went. It only looks at the folder and creates nothing.
 */
#include "platform/record/stamped_path.h"

#include <ctime>
#include <filesystem>
#include <iostream>

namespace tidepool {

std::string stampedPath(std::string_view name, std::string_view extension) {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = std::string(name) + "-" + stamp;
    std::string path = base + std::string(extension);
    // If the plain name and -2 both exist, the loop ends with -3.
    for (int n = 2; std::filesystem::exists(path); ++n) {
        path = base + "-" + std::to_string(n) + std::string(extension);
    }
    return path;
}

void tellPerson(std::string_view name, std::string_view what, const std::string& path) {
    std::error_code error;
    const auto where = std::filesystem::absolute(path, error);
    std::cerr << name << ": " << what << ' ' << (error ? path : where.string()) << '\n';
}

} // namespace tidepool
