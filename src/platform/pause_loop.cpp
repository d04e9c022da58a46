// The pause, the same on every back-end a person drives with a keyboard.

#include "platform/chords.h"
#include "platform/keyboard_platform.h"

namespace tidepool {

void KeyboardPlatform::pauseUntilKey() {
    // As on a PC the program stands still while the machine goes on: the tone ticks run,
    // the picture is shown, and the next key ends the pause and is dropped. Ctrl+Break ends
    // it too, and is not dropped; a modifier alone, or a key held down, ends nothing. The
    // platform's chords are not the program's keys: they act and the pause goes on, and
    // what they ask for (a screenshot, a recording) reaches the recorders with the picture
    // shown before the next wait. The notice says so as long as the pause lasts.
    showNotice(notice::paused());
    struct NoticeEnds {
        KeyboardPlatform& platform;
        ~NoticeEnds() { platform.clearLastingNotice(); }
    } const notice_ends{*this};
    for (;;) {
        catchUp();
        showPicture();
        const std::optional<DeviceKey> key = pausedKey();
        if (!key || key->place == KeyPlace::modifier) {
            continue;
        }
        const KeyAction action = actionOf(keyboard_, *key);
        if (key->repeat) {
            if (chordRepeats(action.kind)) {
                act(action.kind); // a held pace key steps on
            }
            continue;
        }
        switch (action.kind) {
        case Chord::ctrl_break:
            type(KeyPress{"", true});
            return;
        case Chord::pause:
        case Chord::nothing:
        case Chord::key:
            return;
        case Chord::text:
            characterFollows(false);
            return;
        default:
            act(action.kind);
            break;
        }
    }
}

} // namespace tidepool
