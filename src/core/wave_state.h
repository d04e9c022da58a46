#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tidepool {

/// One table entry per column 0..640; index 640 lies one column beyond the right edge.
inline constexpr int table_size = 641;
using ColumnTable = std::array<std::int16_t, table_size>;

/// The whole state of the program: every variable and table. At load every number is 0,
/// every string empty and every table entry 0; start-up sets the working values.
struct WaveState {
    // Parameters and waves.
    float pi = 0.0F;
    float waveLength1 = 0.0F;
    float waveLength2 = 0.0F;
    std::int16_t beamWidth = 0;
    std::string drawMode;
    std::string lastKey;
    ColumnTable wave1{};
    ColumnTable wave2{};
    ColumnTable prevWave1{};
    ColumnTable prevWave2{};
    ColumnTable beamColour{};

    // Scratch: the one index of every counted loop, and the samples being worked on.
    std::int16_t column = 0;
    std::int16_t sample1 = 0;
    std::int16_t sample2 = 0;

    // Title screen.
    std::int16_t titleColour = 0;
    float ringAngle = 0.0F;
    float ringRadians = 0.0F;
    std::int16_t ringX = 0;
    float ringRadius = 0.0F;
    float ringCentreX = 0.0F;
    float ringCentreY = 0.0F;
    float blinkStart = 0.0F;
};

} // namespace tidepool
