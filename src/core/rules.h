#pragma once

#include "platform/platform.h"
#include "sound/tone_player.h"
#include "waves/beam_colours.h"

#include <string_view>

namespace tidepool {

/// The two programs built from this logic.
enum class Variant { tidepool, tidepool2 };

/// Where the title prompt's clock comes from.
enum class ClockSource {
    /// The operating system's time of day in hundredths, as a single.
    timeOfDay,
    /// The time-of-day count times 65 536 / 1 193 180 s.
    clockCount,
};

/// Everything in which the two programs differ, chosen once in each program's main.
struct Rules {
    Variant variant;
    std::string_view name;
    ColourRule colour_rule;
    TonePlayerKind tone_player;
    ClockSource clock;
    BreakHandling break_handling;
};

constexpr Rules rulesFor(Variant variant) {
    if (variant == Variant::tidepool) {
        return {variant,
                "tidepool",
                ColourRule::roundedBand,
                TonePlayerKind::parts,
                ClockSource::timeOfDay,
                BreakHandling::immediate};
    }
    return {variant,
            "tidepool2",
            ColourRule::remainder,
            TonePlayerKind::notes,
            ClockSource::clockCount,
            BreakHandling::atNextKey};
}

} // namespace tidepool
