// What putting a frame into the window's pixels costs: the desktop back-end's conversion
// of the changed rows (WindowPicture) over a run of real frames of each drawing, beside the
// straightforward way (every pixel of the changed rows compared and converted on its own),
// unscaled and twice the size; and fullscreen on laptops' screens, crisp and sharp. The counters
// give the rectangles sent a frame and the pixels in them.

#include "platform/pc/palette.h"
#include "platform/sdl/window_picture.h"

#include "running_program.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tidepool {
namespace {

/// The pictures a run shows, each with the rows that changed since the one before.
struct Shown {
    Screen screen;
    ChangedRows changes;
};

class Keep final : public Recorder {
public:
    explicit Keep(std::vector<Shown>& into) : into_(into) {}
    void pictureShown(const Screen& screen, const ChangedRows& changes, std::int64_t) override {
        into_.push_back({screen, changes});
    }

private:
    std::vector<Shown>& into_;
};

/// 120 frames of a drawing from the start values, after 60 to let the waves fill in.
const std::vector<Shown>& framesOf(std::string_view mode) {
    static std::vector<std::pair<std::string, std::unique_ptr<std::vector<Shown>>>> made;
    for (const auto& [key, frames] : made) {
        if (key == mode) {
            return *frames;
        }
    }
    auto frames = std::make_unique<std::vector<Shown>>();
    RunningProgram running(mode);
    for (int frame = 0; frame < 60; ++frame) {
        running.program.frame();
    }
    running.platform.addRecorder(std::make_unique<Keep>(*frames));
    for (int frame = 0; frame < 120; ++frame) {
        running.program.frame();
    }
    made.emplace_back(std::string(mode), std::move(frames));
    return *made.back().second;
}

constexpr std::array<std::uint32_t, 16> colours() {
    std::array<std::uint32_t, 16> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        const Rgb c = defaultPalette[i];
        values[i] = 0xFF000000U | c.r << 16 | c.g << 8 | c.b;
    }
    return values;
}

/// Between two frames a run sleeps, and on a busy machine others fill the caches: with
/// `cold`, each frame starts after this much other memory has been read.
void evictCaches(bool cold) {
    static std::vector<std::uint64_t> other(48 * 1024 * 1024 / sizeof(std::uint64_t), 1);
    if (cold) {
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i < other.size(); i += 8) {
            sum += other[i];
        }
        benchmark::DoNotOptimize(sum);
    }
}

/// Outside the timing, the next of the run's pictures into `live`, and the caches emptied
/// when `cold`. The program draws into one screen: copied there, a frame is in the cache as
/// a frame just drawn is, unless the caches are emptied after.
void takeNext(benchmark::State& state, const std::vector<Shown>& frames, std::size_t& next,
              Shown& live, bool cold) {
    state.PauseTiming();
    live = frames[next];
    next = (next + 1) % frames.size();
    evictCaches(cold);
    state.ResumeTiming();
}

/// A run's frames into a window of `width` x `height` scaled as `scaling` says.
void paintFrames(benchmark::State& state, std::string_view mode, int width, int height,
                 ScaleMode scaling, bool cold) {
    const auto& frames = framesOf(mode);
    std::vector<std::uint8_t> window(static_cast<std::size_t>(width) * height * 4);
    const sdl::WindowPicture::Pixels pixels{window.data(), width * 4};
    auto picture = std::make_unique<sdl::WindowPicture>();
    picture->layout(width, height, 4, colours(), scaling, true);
    ChangedRows everything;
    everything.addRows(0, Screen::height_px - 1, 0, Screen::width_px - 1);
    picture->paint(frames.back().screen, everything, pixels);
    std::int64_t bands = 0;
    std::int64_t sent_px = 0;
    std::size_t next = 0;
    auto live = std::make_unique<Shown>();
    for (auto _ : state) {
        takeNext(state, frames, next, *live, cold);
        if (picture->paint(live->screen, live->changes, pixels)) {
            ++bands; // the whole window goes up
            sent_px += static_cast<std::int64_t>(width) * height;
        }
        for (const SDL_Rect& band : picture->bands()) {
            ++bands;
            sent_px += static_cast<std::int64_t>(band.w) * band.h;
        }
        benchmark::DoNotOptimize(window.data());
    }
    state.counters["bands"] =
        benchmark::Counter(static_cast<double>(bands) / static_cast<double>(state.iterations()));
    state.counters["sent_px"] =
        benchmark::Counter(static_cast<double>(sent_px) / static_cast<double>(state.iterations()));
}

void BM_WindowPicture(benchmark::State& state, std::string_view mode) {
    const int scale = static_cast<int>(state.range(0));
    paintFrames(state, mode, Screen::width_px * scale, Screen::height_px * scale, ScaleMode::crisp,
                state.range(1) != 0);
}

/// Fullscreen on a laptop's screen, 1366 x 768 or 1920 x 1080, sharp (smoothed) or crisp.
void BM_Fullscreen(benchmark::State& state, std::string_view mode) {
    const bool full_hd = state.range(0) != 0;
    paintFrames(state, mode, full_hd ? 1920 : 1366, full_hd ? 1080 : 768,
                state.range(1) != 0 ? ScaleMode::sharp : ScaleMode::crisp, state.range(2) != 0);
}

/// A window shrunk far below the picture, smoothed: there one changed screen pixel is mixed
/// into a window pixel with hundreds of others.
void BM_Shrunk(benchmark::State& state, std::string_view mode) {
    paintFrames(state, mode, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                ScaleMode::sharp, false);
}

/// The yardstick: each pixel of the changed rows compared with the last picture, and each
/// that differs written into every window pixel that shows it, one at a time; one
/// rectangle a row.
void BM_PixelByPixel(benchmark::State& state, std::string_view mode) {
    const int scale = static_cast<int>(state.range(0));
    const bool cold = state.range(1) != 0;
    const auto& frames = framesOf(mode);
    const int width = Screen::width_px * scale;
    std::vector<std::uint32_t> window(static_cast<std::size_t>(width) * Screen::height_px * scale);
    std::vector<std::uint8_t> shown(Screen::width_px * Screen::height_px);
    std::vector<SDL_Rect> rects;
    const auto palette = colours();
    std::size_t next = 0;
    auto live = std::make_unique<Shown>();
    for (auto _ : state) {
        takeNext(state, frames, next, *live, cold);
        const Shown& frame = *live;
        rects.clear();
        for (int y = 0; y < Screen::height_px; ++y) {
            if (!frame.changes.rowChanged(y)) {
                continue;
            }
            int first = Screen::width_px;
            int last = -1;
            for (int x = frame.changes.first[static_cast<std::size_t>(y)];
                 x <= frame.changes.last[static_cast<std::size_t>(y)]; ++x) {
                const std::uint8_t colour = frame.screen.pixel(x, y);
                std::uint8_t& old = shown[static_cast<std::size_t>(y * Screen::width_px + x)];
                if (colour != old) {
                    old = colour;
                    for (int row = y * scale; row < (y + 1) * scale; ++row) {
                        for (int column = x * scale; column < (x + 1) * scale; ++column) {
                            window[static_cast<std::size_t>(row * width + column)] =
                                palette[colour & 0x0F];
                        }
                    }
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
            if (last >= first) {
                rects.push_back({first * scale, y * scale, (last - first + 1) * scale, scale});
            }
        }
        benchmark::DoNotOptimize(window.data());
        benchmark::DoNotOptimize(rects.data());
    }
}

/// With --benchmark_repetitions, the fastest repetition too: on a shared machine it is the
/// figure least disturbed by others.
double fastest(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}

/// Unscaled and twice the size, with the caches as a frame leaves them and emptied.
void sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"scale", "cold"})->ArgsProduct({{1, 2}, {0, 1}});
    b->Iterations(240)->ComputeStatistics("min", fastest);
}

/// 1366 x 768 and 1920 x 1080, crisp and sharp, with the caches as a frame leaves them and
/// emptied.
void screens(benchmark::internal::Benchmark* b) {
    b->ArgNames({"1080p", "sharp", "cold"})->ArgsProduct({{0, 1}, {0, 1}, {0, 1}});
    b->Iterations(240)->ComputeStatistics("min", fastest);
}

BENCHMARK_CAPTURE(BM_WindowPicture, Dots, "0")->Apply(sizes);
BENCHMARK_CAPTURE(BM_PixelByPixel, Dots, "0")->Apply(sizes);
BENCHMARK_CAPTURE(BM_WindowPicture, Lines, "1")->Apply(sizes);
BENCHMARK_CAPTURE(BM_PixelByPixel, Lines, "1")->Apply(sizes);
BENCHMARK_CAPTURE(BM_WindowPicture, ZeroBasedBeams, "3")->Apply(sizes);
BENCHMARK_CAPTURE(BM_PixelByPixel, ZeroBasedBeams, "3")->Apply(sizes);
BENCHMARK_CAPTURE(BM_Fullscreen, Dots, "0")->Apply(screens);
BENCHMARK_CAPTURE(BM_Fullscreen, ZeroBasedBeams, "3")->Apply(screens);
BENCHMARK_CAPTURE(BM_Shrunk, Dots, "0")
    ->ArgNames({"width", "height"})
    ->Args({1, 1})
    ->Args({8, 6})
    ->Args({100, 100})
    ->Args({320, 240});

} // namespace
} // namespace tidepool

BENCHMARK_MAIN();
