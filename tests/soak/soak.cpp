// The soak: both programs run for a long stretch of virtual time on the headless back-end
// with seeded random keys (never SPACE, which ends the run). After every frame the
// invariants of a running program are checked (tests/support/running_invariants.h), and
// the process's resident memory must stay flat: after the first minute it may grow by at
// most 64 KiB. Prints the figures; exits 1 when a rule is broken.
//
//     soak [--minutes N] [--seed S]      (10 minutes, seed 1 by default)

#include "support/running_invariants.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <unistd.h>

namespace tidepool::testing {
namespace {

constexpr int fps = 60;
constexpr std::int64_t growth_allowed_bytes = 64 * 1024;

// AddressSanitizer keeps freed memory in quarantine for a long while, so under it resident
// memory grows with every key freed and says nothing of the program's own: the figures are
// shown, the limit is not applied.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool memory_is_ours = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool memory_is_ours = false;
#else
constexpr bool memory_is_ours = true;
#endif
#else
constexpr bool memory_is_ours = true;
#endif

/// The resident memory of this process.
std::int64_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::int64_t size_pages = 0;
    std::int64_t resident_pages = 0;
    statm >> size_pages >> resident_pages;
    return resident_pages * sysconf(_SC_PAGESIZE);
}

/// A key for a random frame: mostly the commands and the drawings, sometimes any other
/// printable character or extended key. Never SPACE.
std::string randomKey(std::mt19937& random) {
    static const std::string keys[] = {"+",
                                       "-",
                                       std::string("\0H", 2),
                                       std::string("\0P", 2),
                                       std::string("\0K", 2),
                                       std::string("\0M", 2),
                                       "\r",
                                       "0",
                                       "1",
                                       "2",
                                       "3"};
    const std::uint32_t pick = random() % 20;
    if (pick < std::size(keys)) {
        return keys[pick];
    }
    if (pick < 17) {
        return std::string(1, static_cast<char>('!' + random() % ('~' - '!' + 1)));
    }
    return std::string{'\0', static_cast<char>(random() % 256)};
}

struct Figures {
    std::int64_t frames = 0;
    std::int64_t keys = 0;
    std::int64_t resident_at_first_minute = 0;
    std::int64_t most_resident_after = 0;
};

bool soak(Variant variant, std::int64_t minutes, std::uint32_t seed, Figures& figures) {
    std::mt19937 random(seed);
    const std::int64_t frames = minutes * 60 * fps;
    RunOptions options;
    options.headless = true;
    options.fps = fps;
    options.seconds_ns = minutes * 60 * timebase::ns_per_second;
    for (std::int64_t frame = 1; frame <= frames; ++frame) {
        if (random() % 8 == 0) {
            options.typed_at[frame].push_back({randomKey(random)});
            ++figures.keys;
        }
    }
    RunningProgram running(variant, options);
    RunningInvariants invariants(running);
    try {
        for (;;) {
            invariants.before();
            running.program.frame();
            ++figures.frames;
            const bool each_second = figures.frames % fps == 0;
            if (const std::string broken = invariants.after(each_second); !broken.empty()) {
                std::printf("frame %lld: %s\n", static_cast<long long>(figures.frames),
                            broken.c_str());
                return false;
            }
            // Read every second from the start, so that the reading's own first costs
            // fall in the first minute.
            if (each_second) {
                const std::int64_t resident = residentBytes();
                if (figures.frames == 60 * fps) {
                    figures.resident_at_first_minute = resident;
                } else if (figures.frames > 60 * fps) {
                    figures.most_resident_after = std::max(figures.most_resident_after, resident);
                }
            }
        }
    } catch (const ProgramEnd&) {
        // The run's time is up.
    }
    if (figures.frames < frames - fps) {
        std::printf("the run ended after %lld frames\n", static_cast<long long>(figures.frames));
        return false;
    }
    return true;
}

} // namespace
} // namespace tidepool::testing

int main(int argc, char** argv) {
    using namespace tidepool;
    std::int64_t minutes = 10;
    std::uint32_t seed = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view option = argv[i];
        if (option == "--minutes") {
            minutes = std::stoll(argv[i + 1]);
        } else if (option == "--seed") {
            seed = static_cast<std::uint32_t>(std::stoul(argv[i + 1]));
        }
    }
    if (minutes < 2) {
        std::printf("soak: at least 2 minutes\n");
        return 2;
    }
    bool all_held = true;
    for (const Variant variant : {Variant::tidepool, Variant::tidepool2}) {
        testing::Figures figures;
        const bool held = testing::soak(variant, minutes, seed, figures);
        const std::int64_t growth = figures.most_resident_after - figures.resident_at_first_minute;
        std::printf("%s: %lld min, %lld frames, %lld keys; resident after 1 min %lld KiB, "
                    "at most %lld KiB later: growth %lld KiB\n",
                    rulesFor(variant).name.data(), static_cast<long long>(minutes),
                    static_cast<long long>(figures.frames), static_cast<long long>(figures.keys),
                    static_cast<long long>(figures.resident_at_first_minute / 1024),
                    static_cast<long long>(figures.most_resident_after / 1024),
                    static_cast<long long>(growth / 1024));
        if (growth > testing::growth_allowed_bytes) {
            std::printf("%s: resident memory grew by more than 64 KiB%s\n",
                        rulesFor(variant).name.data(),
                        testing::memory_is_ours ? "" : " (under AddressSanitizer: not applied)");
            all_held = all_held && !testing::memory_is_ours;
        }
        all_held = all_held && held;
    }
    return all_held ? 0 : 1;
}
