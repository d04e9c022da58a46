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
            break_pending_ = true;
        } else {
            break_noted_ = true;
        }
        return true;
    }
    return keys_.type(key.key);
}

void KeyInput::feedScript() {
    while (!script_.empty() && (script_.front().ctrl_break || !keys_.full())) {
        type(script_.front());
        script_.pop_front();
    }
}

void KeyInput::frameStarts(std::int64_t frame) {
    if (const auto typed = typed_at_.find(frame); typed != typed_at_.end()) {
        script_.insert(script_.end(), typed->second.begin(), typed->second.end());
    }
    feedScript();
}

std::optional<std::string> KeyInput::next() {
    feedScript();
    if (break_noted_ && !keys_.empty()) {
        keys_.clear();
        return std::nullopt;
    }
    std::string key = keys_.take();
    feedScript();
    return key;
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

void KeyInput::checkBreak() {
    if (break_pending_ && !break_thrown_ && !reading_clock_) {
        break_pending_ = false;
        break_thrown_ = true;
        throw BreakRequest{};
    }
}

} // namespace tidepool
