// Any sequence of key strings typed into the running program on the headless back-end,
// with what must always hold checked after every frame.
//
// The input: its first byte picks the program; then each byte 1..15 lets that many frames
// pass with no key, a NUL byte and the next make an extended key (NUL + scan code), and any
// other byte is the key string of that one character. Keys typed in the same frame queue
// in the keyboard buffer as a PC's do.

#include "fuzz_check.h"
#include "support/running_invariants.h"

#include <cstddef>
#include <cstdint>
#include <string>

using tidepool::fuzzing::require;

namespace {

constexpr std::int64_t most_frames = 150;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    tidepool::RunOptions options;
    options.headless = true;
    std::int64_t frame = 1;
    for (std::size_t i = 1; i < size && frame <= most_frames; ++i) {
        const auto byte = static_cast<char>(data[i]);
        if (data[i] >= 1 && data[i] <= 15) {
            frame += data[i];
        } else if (byte == '\0') {
            const char scan = i + 1 < size ? static_cast<char>(data[++i]) : '\0';
            options.typed_at[frame].push_back({std::string{'\0', scan}});
        } else {
            options.typed_at[frame].push_back({std::string(1, byte)});
        }
    }
    const auto variant =
        data[0] % 2 == 0 ? tidepool::Variant::tidepool : tidepool::Variant::tidepool2;
    tidepool::testing::RunningProgram running(variant, options);
    tidepool::testing::RunningInvariants invariants(running);
    try {
        // Every frame looks at the rows it changed; the last one at the whole screen.
        const std::int64_t frames = frame + 5;
        for (std::int64_t done = 1; done <= frames; ++done) {
            invariants.before();
            running.program.frame();
            const std::string broken = invariants.after(done == frames);
            require(broken.empty(), broken);
        }
    } catch (const tidepool::ProgramEnd&) {
        // SPACE ends the program.
    }
    return 0;
}
