#pragma once

#include "platform/pc/machine.h"
#include "platform/pc/timebase.h"
#include "platform/placement.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tidepool {

/// A key typed by a script: a key string, or the Ctrl+Break press, which the platform
/// takes for itself.
struct KeyPress {
    std::string key;
    bool ctrl_break = false;
    bool operator==(const KeyPress&) const = default;
};

/// What a run is asked to do from the command line, for every back-end.
struct RunOptions {
    bool headless = false;
    std::vector<KeyPress> typed;                                       ///< --type
    std::map<std::int64_t, std::vector<KeyPress>> typed_at;            ///< --type-at, by frame
    std::optional<std::int64_t> frames;                                ///< --frames
    std::optional<std::int64_t> seconds_ns;                            ///< --seconds
    std::optional<std::string> screenshot;                             ///< --screenshot
    std::multimap<std::int64_t, std::string> shots_at;                 ///< --shot-at
    std::optional<std::string> wav;                                    ///< --wav
    std::optional<std::string> gif;                                    ///< --gif
    int fps = 60;                                                      ///< --fps, 0 unpaced
    std::int64_t clock_start_ns = 12 * 3600 * timebase::ns_per_second; ///< --clock
    MachineDescription machine;                                        ///< --machine
    // Desktop sound.
    bool speaker_raw = false; ///< --speaker raw: the plain square, no speaker model
    int volume = 100;         ///< --volume 0..100, of the default loudness
    bool mute = false;        ///< --mute
    // The window.
    ScaleMode scale = ScaleMode::sharp; ///< --scale
    bool operator==(const RunOptions&) const = default;
};

} // namespace tidepool
