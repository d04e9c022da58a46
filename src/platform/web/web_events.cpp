// The web back-end's keys: the presses the page queued, read by the platform's key policy
// and chords (keyboard_platform.h), in a pause too; the keys typed told to the page's link,
// and the page's own answers to the chords it keeps (the recording, the scaling).

#include "platform/web/web_keys.h"
#include "platform/web/web_platform.h"

namespace tidepool::web {

void WebPlatform::pollEvents() {
    if (page::stopRequested()) {
        throw ProgramEnd{0};
    }
    takeKeys();
}

void WebPlatform::takeKeys() {
    while (const std::optional<DeviceKey> key = nextPress()) {
        pressed(*key);
    }
}

std::optional<DeviceKey> WebPlatform::nextPress() {
    if (!page::nextKey(press_)) {
        return std::nullopt;
    }
    return deviceKey(press_.code, press_.key, press_.modifiers);
}

std::optional<DeviceKey> WebPlatform::pausedKey() {
    holdWhileHidden();
    if (page::stopRequested()) {
        throw ProgramEnd{0};
    }
    if (auto key = nextPress()) {
        return key;
    }
    // A quiet speaker needs no tick on time: the pause then waits for the key alone.
    const bool quiet = speakerQuiet(now());
    sleepUntil(now() + (quiet ? longest_sleep_ns : pause_look_ns), false);
    return nextPress();
}

void WebPlatform::typedByPerson(const std::string& key) {
    // The page's link types again what the program got.
    page::keyTyped(typedName(key));
}

void WebPlatform::recordingAsked() {
    page::recordingToggled();
}

void WebPlatform::switchScaling() {
    page::switchScaling();
}

} // namespace tidepool::web
