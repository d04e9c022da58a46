#pragma once

#include <string_view>

namespace tidepool {

/// What the readout outside the picture tells a learner, as plain values: read off the
/// program's state at each frame's end and compared there by the platform, which has the
/// readout's text made and shown only when they change.
struct ReadoutValues {
    /// False on the title screen, where the readout is just the program's name.
    bool waves = false;
    float wave_length_1 = 0.0F;
    float wave_length_2 = 0.0F;
    int beam_width = 0;
    /// The drawing's name ("dots", "lines", ...): text that lives as long as the program.
    std::string_view drawing;
    /// Frames a second, the platform's own; 0 when unpaced.
    int fps = 0;
    bool operator==(const ReadoutValues&) const = default;
};

} // namespace tidepool
