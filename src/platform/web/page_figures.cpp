// Writes the page's module of the program's figures (figures.js): the timebase, where the
// shown picture's parts lie in the program's memory, and the bits of the modifiers the page
// passes with a key. Compiled with the web build and run by it, so that the page takes each
// figure from its one home here, as the build makes it.
//   page_figures OUT.js

#include "platform/pc/timebase.h"
#include "platform/web/shown_picture.h"
#include "platform/web/web_keys.h"

#include <cstddef>
#include <fstream>
#include <iostream>

namespace {

using tidepool::web::ShownPicture;

constexpr std::size_t word = sizeof(std::uint32_t);
// The page reads the changed rectangle as four words from `top`.
static_assert(offsetof(ShownPicture, bottom) == offsetof(ShownPicture, top) + word &&
              offsetof(ShownPicture, left) == offsetof(ShownPicture, top) + 2 * word &&
              offsetof(ShownPicture, right) == offsetof(ShownPicture, top) + 3 * word);
static_assert(offsetof(ShownPicture, version) % word == 0 &&
              offsetof(ShownPicture, drawn) % word == 0 && offsetof(ShownPicture, top) % word == 0);

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: page_figures OUT.js\n";
        return 2;
    }
    namespace timebase = tidepool::timebase;
    using namespace tidepool::web;
    std::ofstream out(argv[1]);
    out << "// The program's figures, made by the build (page_figures.cpp): do not edit.\n"
        << "\n/// The PC's timer, its clocks a tone tick, and the sound's samples a second.\n"
        << "export const TIMER_HZ = " << timebase::timer_hz << ";\n"
        << "export const CLOCKS_PER_TONE_TICK = " << timebase::clocks_per_tone_tick << ";\n"
        << "export const SAMPLE_RATE_HZ = " << timebase::sample_rate_hz << ";\n"
        << "\n/// The shown picture in the program's memory: its size in pixels, the words of its\n"
        << "/// version, of the version the page drew and of the changed rectangle (top, bottom,\n"
        << "/// left, right), and the byte offset of its pixels (r, g, b, a each).\n"
        << "export const PICTURE = Object.freeze({\n"
        << "    width: " << tidepool::Screen::width_px << ",\n"
        << "    height: " << tidepool::Screen::height_px << ",\n"
        << "    versionWord: " << offsetof(ShownPicture, version) / word << ",\n"
        << "    drawnWord: " << offsetof(ShownPicture, drawn) / word << ",\n"
        << "    changedWord: " << offsetof(ShownPicture, top) / word << ",\n"
        << "    pixelsOffset: " << offsetof(ShownPicture, pixels) << ",\n"
        << "});\n"
        << "\n/// The bits of the modifiers held with a key, as the program reads them.\n"
        << "export const MODIFIERS = Object.freeze({\n"
        << "    shift: " << shift_held << ",\n"
        << "    ctrl: " << ctrl_held << ",\n"
        << "    alt: " << alt_held << ",\n"
        << "    altGraph: " << alt_graph_held << ",\n"
        << "    numLock: " << num_lock_on << ",\n"
        << "    meta: " << meta_held << ",\n"
        << "});\n";
    out.close();
    if (!out) {
        std::cerr << "page_figures: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
