/*
 * Each device press becomes one action, which goes either to the program's keys or to act, where
 * the chords are carried out. Waits for ticks pass through here too, so that the speaker's busy
 * time hears of them.
 */
#include "platform/keyboard_platform.h"

#include "platform/chords.h"

#include <utility>

namespace tidepool {

KeyboardPlatform::KeyboardPlatform(RunOptions options, BreakHandling break_handling,
                                   KeyboardOf keyboard)
    : PlatformBase(std::move(options), break_handling), keyboard_(keyboard) {}

void KeyboardPlatform::waitTicks(std::int32_t count) {
    // Noted before the shared wait starts, with the moment at which the player began to wait.
    speaker_.playerWaits(now());
    PlatformBase::waitTicks(count);
}

void KeyboardPlatform::pressed(const DeviceKey& key) {
    const KeyAction action = actionOf(keyboard_, key);
    switch (action.kind) {
    case Chord::nothing:
        break;
    case Chord::text:
        characterFollows(true);
        break;
    case Chord::key:
        // A key that a full buffer refused is not reported to the back-end as typed.
        if (type(KeyPress{action.key})) {
            typedByPerson(action.key);
        }
        break;
    default:
        // A held chord acts again on the device's repeats only where chordRepeats allows it.
        if (!key.repeat || chordRepeats(action.kind)) {
            act(action.kind);
        }
        break;
    }
}

void KeyboardPlatform::act(Chord chord) {
    switch (chord) {
    case Chord::pause:
        pauseUntilKey();
        break;
    case Chord::ctrl_break:
        // The key text stays empty because a break is recognised by its flag.
        type(KeyPress{"", true});
        break;
    case Chord::print_screen:
        askForScreenshot();
        break;
    case Chord::record:
        askToToggleRecording();
        recordingAsked();
        break;
    case Chord::slower:
        slowerPace();
        break;
    case Chord::faster:
        fasterPace();
        break;
    case Chord::scale:
        switchScaling();
        break;
    case Chord::fullscreen:
        toggleFullscreen();
        break;
    default:
        break; // not a chord
    }
}

} // namespace tidepool
