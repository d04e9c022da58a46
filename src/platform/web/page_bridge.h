#pragma once

// The calls between the web back-end and the page's own scripts (the modules in page/;
// run.js hands the program these calls). The page keeps its key presses in a queue that the
// back-end empties whenever time passes; it draws the picture from the back-end's memory in its
// requestAnimationFrame callback and plays the sound that the back-end renders. No call goes from
// the page into the program while the program waits (the page only reads and writes memory
// then), but for the placement rule (tidepool_place_picture) and the notices of the page's own
// events (tidepool_scaling_changed, tidepool_page_saved), which touch no state of it.

#include "platform/notices.h"
#include "platform/readout_values.h"
#include "platform/web/shown_picture.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tidepool::web {

/// A key press taken from the page's queue.
struct PageKey {
    std::uint32_t modifiers = 0;
    std::string code;
    std::string key;
};

namespace page {

/// Hands the page the picture it draws from.
void attach(const ShownPicture& picture);
/// Has the page draw that picture at once, and forget it.
void drawNow(const ShownPicture& picture);
/// Has the page draw what it has not drawn yet of the attached picture, and forget it:
/// the picture is about to go.
void detach(const ShownPicture& picture);
/// "title", "running" or "ended" (with the exit status).
void setState(std::string_view state, int exit_status = 0);
/// The learner's line under the picture, and the values it was made of.
void setReadout(std::string_view text, const ReadoutValues& values);
/// Ctrl+Shift+F9: the page's scaling, sharp or crisp, switches.
void switchScaling();
/// A recording of what is shown starts, or the one running stops (the page's Record
/// button follows it).
void recordingToggled();
/// The next key press the page has queued; false when none waits.
bool nextKey(PageKey& key);
/// Whether the learner asked the run to stop (another program chosen, the page left).
bool stopRequested();
/// A key from the page went into the keyboard buffer, by its --type name.
void keyTyped(std::string_view name);
/// The keys the command line types ahead (its --type, Ctrl+Break left out), by the names
/// keyApplied gives them, each followed by a blank.
void keysTypedAhead(std::string_view names);
/// The program took a key in a frame (the page's or the address's), by its --type name,
/// and whether the readout changed with it: a key refused or the drawing already shown
/// changes nothing.
void keyApplied(std::string_view name, bool changed);
/// Shows a notice in the page's status line for its time, or until the next one when that
/// is 0; a notice with no text clears the line.
void showNotice(const Notice& notice);
/// The local time of day in ns since midnight.
std::int64_t localTimeOfDayNs();
/// Milliseconds since the page's time origin, with fractions.
double nowMs();
/// The speaker's drive changed at a tone tick (for the page's log of tones).
void speakerChanged(std::int64_t tick, std::uint16_t divisor, double at_ms);
/// Samples of the speaker's sound from sample `first` (48 000 a second from the run's
/// start) for the page to play at their moment.
void sound(std::int64_t first, const std::int16_t* samples, int count);
/// Lets the page run (draw, take keys, play) for at least `ms` milliseconds, or with
/// `by_frame` until its next animation frame (and `ms` at most when none comes); a key
/// pressed, a request to stop and the page hidden end it sooner.
void sleep(int ms, bool by_frame);
/// The attached picture holds a picture the page has not drawn yet.
void pictureChanged();
/// Whether the page is hidden (another tab in front, the window minimised).
bool hidden();
/// Lets the page run until it is shown again, or until the run is asked to stop.
void waitUntilShown();
/// Lets the page take its events and draw once, without waiting for any time.
void breathe();
/// How far a run on virtual time has come, for the page's progress line.
void progress(double virtual_s, double frames);
/// Lets the page run until it has drawn its next picture, or for `ms` milliseconds at
/// most (no limit when 0); at once while the page is hidden.
void waitForDraw(int ms);

} // namespace page
} // namespace tidepool::web
