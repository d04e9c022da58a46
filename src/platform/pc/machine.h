#pragma once

#include <cstdint>

namespace tidepool {

enum class Processor { i8086, i80286, i80386, i80486 };

/// What the start-up checks look at. A Linux host is described by the defaults, which pass
/// every check; tests describe older machines.
struct MachineDescription {
    int dos_major = 6;
    int dos_minor = 22;
    std::int32_t free_memory_bytes = 600 * 1024;
    Processor processor = Processor::i80486;
    bool coprocessor = true;
    /// Whether the 640 x 480, 16-colour mode can be had.
    bool graphics_mode = true;
    bool operator==(const MachineDescription&) const = default;
};

} // namespace tidepool
