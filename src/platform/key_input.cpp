/*
 * Scripted keys wait in a queue and move into the bounded buffer as places free up, so feeding is
 * repeated around every take.
 */
#include "platform/key_input.h"

namespace tidepool {

KeyInput::KeyInput(const RunOptions& options, BreakHandling break_handling)
    : break_handling_(break_handling), script_(options.typed.begin(), options.typed.end()),
      typed_at_(options.typed_at) {
    feedScript();
}

bool KeyInput::type(const KeyPress& key) {
    if (key.ctrl_break) {
        if (break_handling_ == BreakHandling::immediate) {
            // Only a flag is set here; the exception comes later, from checkBreak.
            break_pending_ = true;
        } else {
            break_noted_ = true;
        }
        // A break takes no place in the buffer, so it is accepted even when that is full.
        return true;
    }
    return keys_.type(key.key);
}

void KeyInput::frameStarts(std::int64_t frame) {
    if (const auto typed = typed_at_.find(frame); typed != typed_at_.end()) {
        script_.insert(script_.end(), typed->second.begin(), typed->second.end());
    }
    feedScript();
}

bool KeyInput::takeAny() {
    feedScript();
    if (keys_.empty()) {
        return false;
    }
    keys_.take();
    feedScript();
    return true;
}

} // namespace tidepool
