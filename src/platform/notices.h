#pragma once

// The short notices that tell a person what just happened (a file saved, a recording
// started, the pace, a pause, the scaling) where the program shows (a line in the window,
// the page's status line): every notice's text and how long it shows, made here and only
// here. A back-end only shows them (PlatformBase::showNotice). They are never part of the
// program's screen, so no screenshot or recording holds one.

#include "platform/placement.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tidepool {

struct Notice {
    /// One line, in UTF-8.
    std::string text;
    /// How long it shows, in ns of run time; 0: until another notice or the end of what it
    /// says (a pause), when the back-end clears it.
    std::int64_t shown_ns = 0;
    bool operator==(const Notice&) const = default;
};

namespace notice {

/// How long a notice shows, and one that says something failed.
inline constexpr std::int64_t shown_ns = 3'000'000'000;
inline constexpr std::int64_t failure_shown_ns = 6'000'000'000;

/// `path` (as the recorder wrote it) as a person reads it: absolute, with the home folder
/// `home` (when given) as "~".
std::string shownPath(std::string_view path, std::string_view home);

/// "Saved <path>": a screenshot or a recording was written.
Notice saved(std::string_view path);
/// A screenshot or a recording could not be written; `why` is the recorder's own line.
Notice notSaved(std::string_view why);
/// A recording started (Ctrl+Shift+F5 stops it, in the window and on the page).
Notice recording();
/// The pace changed to `fps` frames a second.
Notice paced(int fps);
/// The program is paused until the next key; shows until the pause ends.
Notice paused();
/// The picture's scaling changed to `mode`.
Notice scaled(ScaleMode mode);
/// The readout, where it has no place of its own (a fullscreen window).
Notice readout(std::string_view text);

} // namespace notice

} // namespace tidepool
