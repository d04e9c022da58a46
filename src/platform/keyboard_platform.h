#pragma once

// What every back-end that a person drives with a keyboard shares: a press on the device
// becomes one of the platform's chords (chords.h) or a PC key (key_policy.h), the pause
// holds the program until the next key (pause_loop.cpp), and the speaker's busy time
// (speaker_busy.h) tells the back-end's waits when to wake at every tone tick. A back-end
// reads its device's presses into DeviceKey and supplies the hooks below; what the
// platform does for each chord, and in a pause, is the same on every back-end.

#include "platform/key_action.h"
#include "platform/platform_base.h"
#include "platform/speaker_busy.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tidepool {

class KeyboardPlatform : public PlatformBase {
public:
    KeyboardPlatform(RunOptions options, BreakHandling break_handling, KeyboardOf keyboard);

    /// Only the tone player waits for ticks: it may change the speaker at any of them.
    void waitTicks(std::int32_t count) override;

protected:
    /// A press on the device: a chord the platform keeps acts (once a press, but for those
    /// that repeat); any other key goes to the program.
    void pressed(const DeviceKey& key);
    /// The speaker's drive changed (the back-end's speakerChanged tells it here).
    void noteSpeaker(std::int64_t tick, std::uint16_t divisor) { speaker_.changed(tick, divisor); }
    const SpeakerBusy& speaker() const { return speaker_; }

    // --- What a back-end supplies ---
    /// During a pause: waits for the device's next press, at most as long as the back-end's
    /// waits sleep, and takes everything else that comes meanwhile (signals, the window's
    /// events, a request to stop); nullopt when no press came.
    virtual std::optional<DeviceKey> pausedKey() = 0;
    /// Clears a notice that shows until it is cleared (a pause's), if it still shows; one
    /// that came in its place shows out its own time.
    virtual void clearLastingNotice() = 0;
    /// The press's character comes after it as text input: it goes to the program when
    /// `typed`, else it is dropped (the press ended a pause).
    virtual void characterFollows(bool /*typed*/) {}
    /// A key from the device went into the keyboard buffer.
    virtual void typedByPerson(const std::string& /*key*/) {}
    /// The chords of a back-end that has them.
    virtual void toggleFullscreen() {}
    virtual void switchScaling() {}
    /// A recording was asked to start or stop (the recorders hear of it with the next picture).
    virtual void recordingAsked() {}

private:
    void act(KeyAction::Kind chord);
    /// As on a PC the program stands still while the machine goes on.
    void pauseUntilKey();

    KeyboardOf keyboard_;
    SpeakerBusy speaker_;
};

} // namespace tidepool
