#pragma once

// What the fuzz targets share: a broken rule stops the fuzzer with the input that broke it.

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace tidepool::fuzzing {

inline void require(bool holds, std::string_view rule) {
    if (!holds) {
        std::fprintf(stderr, "broken: %.*s\n", static_cast<int>(rule.size()), rule.data());
        std::abort();
    }
}

} // namespace tidepool::fuzzing
