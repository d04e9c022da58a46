// The pause and the platform's chords, shared by every back-end a person drives with a
// keyboard: each chord a back-end keeps acts during a pause and the pause goes on, what it
// asks of the recorders reaches them at once, and the next key ends the pause and is
// dropped. A back-end of its own feeds the presses on virtual time.

#include "platform/keyboard_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tidepool {
namespace {

/// What the recorders heard, and when.
struct Heard {
    std::vector<std::int64_t> recording_toggled_ns;
    int screenshots = 0;
};

class Listener final : public Recorder {
public:
    explicit Listener(Heard& heard) : heard_(heard) {}
    void screenshotAsked(const Screen& /*screen*/) override { ++heard_.screenshots; }
    void recordingToggled(const Screen& /*screen*/, std::int64_t moment_ns) override {
        heard_.recording_toggled_ns.push_back(moment_ns);
    }
    void finish(const Screen& /*screen*/, std::int64_t /*end_tick*/,
                std::int64_t /*end_ns*/) override {}

private:
    Heard& heard_;
};

class KeyboardBackEnd final : public KeyboardPlatform {
public:
    /// Each press comes this long after the one before.
    static constexpr std::int64_t press_gap_ns = 250'000'000;

    explicit KeyboardBackEnd(KeyboardOf keyboard)
        : KeyboardPlatform(RunOptions{}, BreakHandling::immediate, keyboard) {
        addRecorder(std::make_unique<Listener>(heard));
    }
    bool consoleInteractive() const override { return false; }

    /// Presses the keys one after another, as a person would, the pause waiting for them.
    void press(std::vector<DeviceKey> keys) {
        pending_.assign(keys.begin(), keys.end());
        while (!pending_.empty()) {
            const DeviceKey key = pending_.front();
            pending_.pop_front();
            now_ns_ += press_gap_ns;
            pressed(key);
        }
    }
    std::int64_t time() const { return now_ns_; }

    Heard heard;
    std::vector<std::string> notices;
    std::vector<std::string> did; ///< the back-end's own hooks, in order
    bool lasting_notice_ = false;

protected:
    std::int64_t now() override { return now_ns_; }
    void idleUntil(std::int64_t deadline_ns) override { now_ns_ = std::max(now_ns_, deadline_ns); }
    std::int64_t dayStart() const override { return 0; }
    bool keysCanArrive() const override { return false; }
    void showNotice(const Notice& notice) override {
        notices.push_back(notice.text);
        lasting_notice_ = notice.shown_ns == 0;
    }
    std::optional<DeviceKey> pausedKey() override {
        if (pending_.empty()) {
            throw ProgramEnd{0}; // a person who stopped typing: the run ends in the pause
        }
        const DeviceKey key = pending_.front();
        pending_.pop_front();
        now_ns_ += press_gap_ns;
        return key;
    }
    void clearLastingNotice() override {
        if (lasting_notice_) {
            did.push_back("lasting notice cleared");
            lasting_notice_ = false;
        }
    }
    void characterFollows(bool typed) override {
        did.push_back(typed ? "text typed" : "text dropped");
    }
    void toggleFullscreen() override { did.push_back("fullscreen"); }
    void switchScaling() override { did.push_back("scaling"); }

private:
    std::deque<DeviceKey> pending_;
    std::int64_t now_ns_ = 0;
};

DeviceKey press(KeyPlace place, HeldModifiers held = {}) {
    return {place, 0, held, false, {}};
}
constexpr HeldModifiers ctrl{false, true};
constexpr HeldModifiers ctrl_shift{true, true};
constexpr HeldModifiers ctrl_alt{false, true, true};
constexpr HeldModifiers alt{false, false, true};

/// "3" as the page reads it (its character with the press) and as the window does (its
/// character after it, as text).
DeviceKey three(KeyboardOf keyboard) {
    return {KeyPlace::digit_3, 0, {}, false, keyboard == KeyboardOf::page ? "3" : ""};
}

/// The keys that reached the program, in order.
std::string typed(KeyboardBackEnd& platform) {
    std::string keys;
    for (std::string key = platform.pollKey(); !key.empty(); key = platform.pollKey()) {
        keys += key;
    }
    return keys;
}

TEST(PauseLoop, EveryChordABackEndKeepsActsAndThePauseGoesOn) {
    enum class Then { acts, ends };
    struct Case {
        const char* chord;
        DeviceKey key;
        Then window;
        Then page;
        const char* effect; ///< a notice shown, a hook of the back-end's, a recorder's request
    };
    const Case cases[] = {
        {"Ctrl+F12", press(KeyPlace::f12, ctrl), Then::acts, Then::acts, "90 fps"},
        {"Ctrl+F11", press(KeyPlace::f11, ctrl), Then::acts, Then::acts, "45 fps"},
        {"Ctrl+Shift+F5", press(KeyPlace::f5, ctrl_shift), Then::acts, Then::acts, "recording"},
        {"Ctrl+Alt+F5", press(KeyPlace::f5, ctrl_alt), Then::acts, Then::acts, "recording"},
        {"Ctrl+Shift+F9", press(KeyPlace::f9, ctrl_shift), Then::acts, Then::acts, "scaling"},
        {"Ctrl+F5", press(KeyPlace::f5, ctrl), Then::acts, Then::ends, "screenshot"},
        {"PrintScreen", press(KeyPlace::print_screen), Then::acts, Then::ends, "screenshot"},
        {"Alt+Enter", press(KeyPlace::enter, alt), Then::acts, Then::ends, "fullscreen"},
    };
    for (const KeyboardOf keyboard : {KeyboardOf::window, KeyboardOf::page}) {
        for (const Case& c : cases) {
            const bool acts = (keyboard == KeyboardOf::window ? c.window : c.page) == Then::acts;
            SCOPED_TRACE(std::string(c.chord) +
                         (keyboard == KeyboardOf::window ? " in the window" : " on the page"));
            KeyboardBackEnd platform(keyboard);
            platform.press({press(KeyPlace::pause), c.key, three(keyboard)});
            const std::int64_t chord_ns = 2 * KeyboardBackEnd::press_gap_ns;
            const std::string effect = c.effect;
            std::vector<std::string> effects = platform.did;
            for (const std::string& notice : platform.notices) {
                effects.push_back(notice);
            }
            if (!platform.heard.recording_toggled_ns.empty()) {
                effects.push_back("recording");
                // With the picture shown right after the chord, before the pause waits again.
                EXPECT_EQ(platform.heard.recording_toggled_ns, std::vector<std::int64_t>{chord_ns});
            }
            if (platform.heard.screenshots > 0) {
                effects.push_back("screenshot");
            }
            EXPECT_EQ(std::find(effects.begin(), effects.end(), effect) != effects.end(), acts);
            // Where the chord acts the pause goes on and "3" ends it, dropped; where it is a
            // key like any other it ends the pause, dropped, and "3" is the program's.
            EXPECT_EQ(typed(platform), acts ? "" : "3");
        }
    }
}

TEST(PauseLoop, OnlyAKeyOfItsOwnEndsAPause) {
    // A modifier alone and a key held down end nothing; a held pace key steps on.
    KeyboardBackEnd platform(KeyboardOf::window);
    DeviceKey held_a = press(KeyPlace::a);
    held_a.repeat = true;
    DeviceKey held_faster = press(KeyPlace::f12, ctrl);
    held_faster.repeat = true;
    platform.press({press(KeyPlace::pause), press(KeyPlace::modifier, ctrl), held_a,
                    press(KeyPlace::f12, ctrl), held_faster, press(KeyPlace::a),
                    three(KeyboardOf::window)});
    EXPECT_EQ(platform.notices,
              (std::vector<std::string>{"Paused \u2014 any key goes on", "90 fps", "120 fps"}));
    // The key that ended the pause gives no text; the next one does, and the pace notice
    // that came in the pause's place shows out its own time.
    EXPECT_EQ(platform.did, (std::vector<std::string>{"text dropped", "text typed"}));

    // Ctrl+Break ends a pause and is not dropped.
    KeyboardBackEnd broken(KeyboardOf::page);
    broken.press({press(KeyPlace::pause), press(KeyPlace::pause, ctrl)});
    EXPECT_THROW(broken.pollKey(), BreakRequest);

    // A pause ended with nothing in its notice's place clears the notice.
    KeyboardBackEnd plain(KeyboardOf::page);
    plain.press({press(KeyPlace::pause), three(KeyboardOf::page)});
    EXPECT_EQ(plain.did, std::vector<std::string>{"lasting notice cleared"});
    EXPECT_EQ(typed(plain), "");
}

} // namespace
} // namespace tidepool
