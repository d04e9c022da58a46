// The floor of the window's cost: a minimal SDL program with the window's hints that fills
// a whole 640 x 480 window surface and sends all of it to the display every frame, 60
// frames a second, sleeping between frames. scripts/measure-window.sh runs it beside the
// programs. Usage: bare_window [seconds]   (default 10)

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("bare_window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    const auto frame = std::chrono::nanoseconds(1'000'000'000 / 60);
    const auto start = Clock::now();
    const auto end =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    auto next = start;
    bool running = true;
    for (std::uint32_t n = 0; running && Clock::now() < end; ++n) {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            running = running && event.type != SDL_QUIT;
        }
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (surface != nullptr && SDL_LockSurface(surface) == 0) {
            // Every row written, in a shade that changes each frame.
            auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
            for (int y = 0; y < surface->h; ++y) {
                std::memset(pixels + static_cast<std::ptrdiff_t>(y) * surface->pitch,
                            static_cast<int>((n + static_cast<std::uint32_t>(y)) & 0x3F),
                            static_cast<std::size_t>(surface->w) * surface->format->BytesPerPixel);
            }
            SDL_UnlockSurface(surface);
            SDL_UpdateWindowSurface(window);
        }
        next += frame;
        std::this_thread::sleep_until(next);
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
