/*
 * Drives the program inside the test process and measures what it played and drew. A rig lets a
 * test call single operations and read the state between them, while a whole run goes through
 * runProgram and hands back its status, captured output and platform. Key names become run options
 * that either way of running accepts. The remaining functions only read a sample vector or a
 * screen and keep no state.
 */
#include "support/test_support.h"

#include "app/key_names.h"
#include "app/readout.h"
#include "app/run_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <sstream>

namespace tidepool::testing {

ProgramRig::ProgramRig(Variant variant, RunOptions options)
    : rules(rulesFor(variant)), platform(std::move(options), rules.break_handling),
      program(platform, rules) {
    auto log = std::make_unique<SpeakerLog>();
    // The plain pointer is taken before the move empties `log`; from then on it is good only as
    // long as the platform keeps the recorder.
    speaker_log = log.get();
    platform.addRecorder(std::move(log));
    platform.setGraphicsMode();
}

// The order matters: the wave tables are worked out from pi and the wavelengths, and the colours
// from the beam width, so both follow the reset.
void ProgramRig::startValues() {
    program.computePi();
    program.resetParameters();
    program.computeWaveTables();
    program.computeBeamColours();
}

RunResult runHeadless(Variant variant, RunOptions options,
                      const std::vector<std::pair<std::string, std::string>>& environment) {
    options.headless = true;
    RunResult result;
    const Rules rules = rulesFor(variant);
    result.platform = std::make_unique<HeadlessPlatform>(options, rules.break_handling);
    std::ostringstream captured;
    // This redirects std::cout for the whole process, so anything else printed during the run
    // lands in `out` as well.
    std::streambuf* const saved = std::cout.rdbuf(captured.rdbuf());
    try {
        result.status = runProgram(
            rules, *result.platform,
            [&](std::string_view name) {
                // Only the given list is searched, not the real environment; of two equal names
                // the first wins.
                for (const auto& [key, value] : environment) {
                    if (key == name) {
                        return std::optional<std::string>(value);
                    }
                }
                return std::optional<std::string>();
            },
            [&](const Program& program) { followReadout(*result.platform, program); });
        // The platform outlives this call in the result, so the readout is emptied before it is
        // handed on.
        result.platform->setReadout({});
    } catch (...) {
        // `captured` dies as the exception leaves, so std::cout must have its own buffer back
        // first.
        std::cout.rdbuf(saved);
        throw;
    }
    std::cout.rdbuf(saved);
    result.out = captured.str();
    return result;
}

std::vector<KeyPress> keys(std::string_view names) {
    auto parsed = parseKeyNames(names);
    if (auto* bad = std::get_if<BadKeyName>(&parsed)) {
        // The failure is not fatal: the test goes on with no keys at all.
        ADD_FAILURE() << "bad key name " << bad->name;
        return {};
    }
    return std::get<std::vector<KeyPress>>(parsed);
}

RunOptions typing(std::string_view names) {
    RunOptions options;
    options.typed = keys(names);
    return options;
}

RunOptions typingAt(std::int64_t frame, std::string_view names) {
    RunOptions options;
    options.typed_at[frame] = keys(names);
    return options;
}

std::vector<Segment> segments(const std::vector<std::int16_t>& samples) {
    std::vector<Segment> result;
    std::size_t i = 0;
    while (i < samples.size()) {
        const bool tone = samples[i] != 0;
        std::size_t end = i;
        std::vector<std::size_t> rises;
        while (end < samples.size() && (samples[end] != 0) == tone) {
            // A period is counted from a step straight from below 0 to above it; a 0 sample would
            // already have ended the tone.
            if (tone && end > i && samples[end - 1] < 0 && samples[end] > 0) {
                rises.push_back(end);
            }
            ++end;
        }
        Segment segment{tone, i, end - i, 0.0};
        // n rises enclose n - 1 whole periods: rises at 48, 96 and 144 give 48000 * 2 / 96 = 1000
        // Hz. With fewer than two, hz stays 0.
        if (rises.size() >= 2) {
            segment.hz = 48'000.0 * static_cast<double>(rises.size() - 1) /
                         static_cast<double>(rises.back() - rises.front());
        }
        result.push_back(segment);
        i = end;
    }
    return result;
}

double ticksToSamples(double ticks) {
    // One tick lasts 2048 / 1193182 s, about 1.716 ms, or about 82.39 samples; the result is not
    // rounded.
    return ticks * 2048.0 / 1'193'182.0 * 48'000.0;
}

std::vector<int> columnColours(const Screen& screen, int x, int top, int bottom) {
    std::vector<int> colours;
    for (int y = top; y <= bottom; ++y) {
        const int colour = screen.pixel(x, y);
        if (std::find(colours.begin(), colours.end(), colour) == colours.end()) {
            colours.push_back(colour);
        }
    }
    // Sorted, so that a test can compare with a plain list whatever order the colours have down
    // the column.
    std::sort(colours.begin(), colours.end());
    return colours;
}

std::vector<int> rowsWithColour(const Screen& screen, int x, int colour) {
    std::vector<int> rows;
    for (int y = 0; y < Screen::height_px; ++y) {
        if (screen.pixel(x, y) == colour) {
            rows.push_back(y);
        }
    }
    return rows;
}

bool blank(const Screen& screen, int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            if (screen.pixel(x, y) != 0) {
                return false;
            }
        }
    }
    return true;
}

} // namespace tidepool::testing
