#pragma once

#include "platform/pc/key_buffer.h"
#include "platform/platform.h"
#include "platform/run_options.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace tidepool {

/// The keys that reach the program: the keyboard buffer, fed by the back-end's device and by
/// the typed script (--type before the program starts, --type-at just before a frame), and
/// Ctrl+Break, which a PC keyboard never puts in the buffer. The script's keys go into the
/// buffer while it has room, in order, a Ctrl+Break among them when its turn comes.
class KeyInput {
public:
    KeyInput(const RunOptions& options, BreakHandling break_handling);

    /// A key from the device or the script, taken as a PC keyboard takes it: Ctrl+Break goes
    /// to the break handling, other keys into the buffer. False when the buffer was full.
    bool type(const KeyPress& key);
    /// Feeds scripted keys into the buffer while it has room.
    void feedScript() {
        while (!script_.empty() && (script_.front().ctrl_break || !keys_.full())) {
            type(script_.front());
            script_.pop_front();
        }
    }
    bool scriptPending() const { return !script_.empty(); }
    /// Frame `frame` begins: the keys typed at it join the script, and the buffer is fed.
    void frameStarts(std::int64_t frame);

    /// Puts the next key for the program into `key`, "" when none waits. False when a
    /// Ctrl+Break noted before ends the run at this key (the buffer is emptied).
    bool next(std::string& key) {
        feedScript();
        if (break_noted_ && !keys_.empty()) {
            keys_.clear();
            return false;
        }
        key = keys_.take();
        feedScript();
        return true;
    }
    /// Takes one key, whatever it is; false when none waits.
    bool takeAny();
    void flush() { keys_.clear(); }

    /// Throws BreakRequest, once, when a break is due and the program is not reading the
    /// clock.
    void checkBreak() {
        if (break_pending_ && !break_thrown_ && !reading_clock_) {
            break_pending_ = false;
            break_thrown_ = true;
            throw BreakRequest{};
        }
    }

    /// While the program reads the clock a break is held back: it takes effect at the next
    /// other call (the title's prompt looks at the clock for half a second at a time).
    class ClockRead {
    public:
        explicit ClockRead(KeyInput& keys) : held_(keys.reading_clock_) { held_ = true; }
        ~ClockRead() { held_ = false; }
        ClockRead(const ClockRead&) = delete;
        ClockRead& operator=(const ClockRead&) = delete;

    private:
        bool& held_;
    };

private:
    BreakHandling break_handling_;
    KeyBuffer keys_;
    std::deque<KeyPress> script_;
    std::map<std::int64_t, std::vector<KeyPress>> typed_at_;
    bool break_pending_ = false;
    bool break_thrown_ = false;
    bool break_noted_ = false;
    bool reading_clock_ = false;
};

} // namespace tidepool
