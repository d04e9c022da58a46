// Every number the programs can reach, against the fixture made on x86-64 (whose long double
// has the 64-bit significand the numbers are specified with): pi, the wave table and feed
// index of every reachable wavelength and where each arrow key takes it, the colours of
// every reachable beam width by both rules and where + and - take it, the clock reading and
// the length of the title's blink from every count of a day by both clocks, and the title
// screen with its ring. The same suite runs compiled to WebAssembly, whose long double has a
// 113-bit significand, and so proves that every reachable value comes out the same there.
//
// TIDEPOOL_WRITE_FIXTURE=path writes the table instead of comparing (on x86-64 only).

#include "platform/pc/timebase.h"
#include "render/title_clock.h"
#include "support/test_support.h"
#include "waves/beam_colours.h"
#include "waves/wave_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace tidepool::testing {
namespace {

using namespace std::string_literals;

/// FNV-1a over the values fed to it.
struct Digest {
    std::uint64_t value = 0xcbf29ce484222325ULL;
    void add(std::int64_t x) {
        for (int i = 0; i < 8; ++i) {
            value ^= static_cast<std::uint64_t>(x) >> (8 * i) & 0xFF;
            value *= 0x100000001b3ULL;
        }
    }
    std::string hex() const {
        std::ostringstream out;
        out << std::hex << value;
        return out.str();
    }
};

std::uint32_t bits(float value) {
    std::uint32_t b = 0;
    std::memcpy(&b, &value, sizeof b);
    return b;
}

std::string hexBits(float value) {
    std::ostringstream out;
    out << std::hex << bits(value);
    return out.str();
}

/// A key applied to a program standing at the given wavelengths and width, as the frame
/// cycle applies it: the values it leaves, or "refused" when it beeped.
class KeyStep {
public:
    KeyStep() { rig.startValues(); }
    std::string apply(float length1, std::int16_t width, const std::string& key) {
        rig.s().waveLength1 = length1;
        rig.s().beamWidth = width;
        const std::size_t changes = rig.speakerChanges().size();
        rig.s().lastKey = key;
        rig.program.applyKey();
        const bool refused =
            !rig.program.tonePlayer().idle() || rig.speakerChanges().size() != changes;
        while (!rig.program.tonePlayer().idle()) {
            rig.platform.waitTicks(1);
        }
        return refused ? "refused"s : ""s;
    }
    ProgramRig rig;
};

/// The table of every reachable number, one line per item.
std::string reachableNumbers() {
    std::ostringstream table;
    KeyStep step;
    WaveState& s = step.rig.s();
    const float pi = s.pi;
    table << "pi " << hexBits(pi) << '\n';

    // Wavelengths: closed under the arrow keys from both start values. The narrowest beam
    // (5) lets a wavelength shrink furthest, so it reaches every wavelength there is.
    std::set<std::uint32_t> seen;
    std::vector<float> todo{185.0F, 150.91351F};
    const std::string up = "\0H"s, down = "\0P"s;
    std::vector<float> lengths;
    while (!todo.empty()) {
        const float length = todo.back();
        todo.pop_back();
        if (!seen.insert(bits(length)).second) {
            continue;
        }
        lengths.push_back(length);
        for (const std::string& key : {up, down}) {
            if (step.apply(length, 5, key).empty()) {
                todo.push_back(s.waveLength1);
            }
        }
    }
    std::sort(lengths.begin(), lengths.end());
    for (const float length : lengths) {
        Digest samples;
        for (int column = 0; column < table_size; ++column) {
            samples.add(waveSample(column, length, pi));
        }
        table << "wave " << hexBits(length) << " feed " << feedIndex(length) << " samples "
              << samples.hex();
        for (const std::string& key : {up, down}) {
            const std::string refused = step.apply(length, 5, key);
            table << ' ' << (refused.empty() ? hexBits(s.waveLength1) : refused);
        }
        table << '\n';
    }

    // Beam widths: closed under + and - from the start width.
    std::set<int> widths;
    std::vector<int> to_visit{10};
    while (!to_visit.empty()) {
        const int width = to_visit.back();
        to_visit.pop_back();
        if (!widths.insert(width).second) {
            continue;
        }
        for (const char* key : {"+", "-"}) {
            if (step.apply(150.91351F, static_cast<std::int16_t>(width), key).empty()) {
                to_visit.push_back(s.beamWidth);
            }
        }
    }
    for (const int width : widths) {
        table << "width " << width;
        for (const ColourRule rule : {ColourRule::roundedBand, ColourRule::remainder}) {
            Digest colours;
            for (int column = 0; column < table_size; ++column) {
                colours.add(beamColourOf(rule, column, width));
            }
            table << ' ' << colours.hex();
        }
        for (const char* key : {"+", "-"}) {
            const std::string refused =
                step.apply(150.91351F, static_cast<std::int16_t>(width), key);
            table << ' ' << (refused.empty() ? std::to_string(s.beamWidth) : refused);
        }
        table << '\n';
    }

    // The clock: every count of a day, for each clock, in blocks of 65 536 counts. Each
    // count gives its reading stored as a single and the counts its blink phase lasts.
    constexpr std::int64_t day = timebase::clock_steps_per_day;
    constexpr std::int64_t block = 65536;
    for (const ClockSource source : {ClockSource::timeOfDay, ClockSource::clockCount}) {
        for (std::int64_t first = 0; first < day; first += block) {
            Digest digest;
            for (std::int64_t count = first; count < std::min(first + block, day); ++count) {
                const float start = toSingle(clockReading(source, count));
                std::int64_t later = count;
                while (!blinkPhaseOver(source, clockReading(source, later % day), start)) {
                    ++later;
                }
                digest.add(bits(start));
                digest.add(later - count);
            }
            table << "clock " << static_cast<int>(source) << ' ' << first / block << ' '
                  << digest.hex() << '\n';
        }
        table << "day " << static_cast<int>(source) << ' '
              << hexBits(toSingle(clockDayLength(source))) << '\n';
    }

    // The title screen with its ring, as it stands while the prompt waits.
    for (const Variant variant : {Variant::tidepool, Variant::tidepool2}) {
        RunOptions options;
        options.seconds_ns = timebase::ns_per_second;
        const RunResult run = runHeadless(variant, options);
        Digest screen;
        for (const std::uint8_t pixel : run.platform->screen().pixels()) {
            screen.add(pixel);
        }
        table << "title " << static_cast<int>(variant) << ' ' << screen.hex() << '\n';
    }
    return table.str();
}

TEST(ReachableNumbers, EveryReachableValueIsTheOneOfTheReferenceMachine) {
    const std::string table = reachableNumbers();
    if (const char* out = std::getenv("TIDEPOOL_WRITE_FIXTURE")) {
        std::ofstream(out) << table;
        GTEST_SKIP() << "wrote " << out;
    }
    std::ifstream in(TIDEPOOL_FIXTURES "/reachable_numbers.txt");
    ASSERT_TRUE(in) << "no fixture at " TIDEPOOL_FIXTURES "/reachable_numbers.txt";
    std::stringstream expected;
    expected << in.rdbuf();
    // Line by line, so that a difference names its wavelength, width or block of counts.
    std::istringstream got_lines(table);
    std::istringstream want_lines(expected.str());
    std::string got;
    std::string want;
    int line = 0;
    int differences = 0;
    while (std::getline(want_lines, want)) {
        ++line;
        std::getline(got_lines, got);
        if (got != want && ++differences <= 20) {
            ADD_FAILURE() << "line " << line << ": got  " << got << "\n          want " << want;
        }
    }
    EXPECT_EQ(differences, 0);
    EXPECT_FALSE(std::getline(got_lines, got)) << "more values than the fixture holds: " << got;
}

} // namespace
} // namespace tidepool::testing
