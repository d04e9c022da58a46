#pragma once

// The learner's readout outside the picture, built here and only here: the window's title
// on the desktop, the line under the canvas in the browser.

#include "core/program.h"
#include "core/wave_state.h"
#include "platform/platform_base.h"
#include "platform/readout_values.h"

#include <string>
#include <string_view>

namespace tidepool {

/// The readout of a program of that name: the name alone on the title screen; with the
/// waves, the two wavelengths to one decimal, the beam width, the drawing and the pace, as
/// "tidepool — wave 1: 150.9  wave 2: 185.0  beam 10  dots  60 fps".
std::string readoutText(std::string_view program, const ReadoutValues& values);

/// The readout's values as the program's state holds them while the waves are drawn; the
/// pace is the platform's to fill in.
ReadoutValues readoutValues(const WaveState& state);

/// Has the platform show the program's readout from the end of its next frame on, until
/// the readout is set again.
void followReadout(PlatformBase& platform, const Program& program);

} // namespace tidepool
