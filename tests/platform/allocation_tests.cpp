// The running program allocates nothing: not per frame in any drawing, and not per beep when
// nothing records the sound. Its own executable, since it counts every allocation of the
// process.

#include "core/program.h"
#include "core/rules.h"
#include "platform/headless/headless_platform.h"
#include "platform/recorder.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace {

// Replaces the process's global new and delete so that every request through them raises one
// counter, then plays both variants in four drawings and compares the counter before and after
// 2000 frames. A recorder that only counts speaker changes shows that the beeps really happened
// meanwhile.
std::atomic<long> allocations{0};

void* allocate(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would read as out of memory here, while new must give a
    // non-null pointer even for size 0; so one byte is asked for.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
// The replaced forms belong together: memory from malloc must go back through free, whichever
// delete is called.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace tidepool {
namespace {

/// Counts the speaker's changes and keeps none of them.
struct ChangeCounter final : Recorder {
    // Only a number is kept, since a growing list would itself allocate and spoil the count.
    void speakerChanged(std::int64_t, std::uint16_t) override { ++changes; }
    long changes = 0;
};

TEST(Allocations, NoneWhileTheWavesRunInEveryDrawingWithABeepEachFrame) {
    constexpr int warm_up_frames = 100;
    constexpr int counted_frames = 2000;
    for (const Variant variant : {Variant::tidepool, Variant::tidepool2}) {
        for (const std::string drawing : {"0", "1", "2", "3"}) {
            SCOPED_TRACE(testing::programName({variant, 0}) + ", drawing " + drawing);
            // The beam down to its narrowest, then a refused "-" before every frame.
            std::string typed = drawing;
            // One "-" for each of the 2100 frames, so that the keys last to the end of the counted
            // stretch.
            for (int i = 0; i < warm_up_frames + counted_frames; ++i) {
                typed += " -";
            }
            RunOptions options;
            options.headless = true;
            options.typed = testing::keys(typed);
            const Rules rules = rulesFor(variant);
            HeadlessPlatform platform(options, rules.break_handling);
            auto counter = std::make_unique<ChangeCounter>();
            // Taken before the move: the platform then owns the counter, but the object itself
            // stays where it is.
            const ChangeCounter& heard = *counter;
            platform.addRecorder(std::move(counter));
            platform.setGraphicsMode();
            Program program(platform, rules);
            program.computePi();
            program.resetParameters();
            program.computeWaveTables();
            program.computeBeamColours();
            for (int frame = 0; frame < warm_up_frames; ++frame) {
                program.frame();
            }
            const long changes_before = heard.changes;
            const long allocations_before = allocations.load();
            for (int frame = 0; frame < counted_frames; ++frame) {
                program.frame();
            }
            // Read before the expectations, whose own allocations would otherwise be counted.
            const long allocated = allocations.load() - allocations_before;
            EXPECT_EQ(allocated, 0);
            EXPECT_GE(heard.changes - changes_before, counted_frames)
                << "a beep (a tone and its end) for every refused key";
        }
    }
}

} // namespace
} // namespace tidepool
