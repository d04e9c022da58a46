/*
 * Keeps the keys in a ring of fixed slots, so taking one moves the head instead of the other keys.
 */
#include "platform/keyboard.h"

namespace tidepool {

bool KeyBuffer::type(const std::string& key) {
    if (full()) {
        return false;
    }
    // With head_ 13 and count_ 4 the key goes to slot 17 % 15 = 2.
    keys_[(head_ + count_) % capacity] = key;
    ++count_;
    return true;
}

std::string KeyBuffer::take() {
    if (empty()) {
        return {};
    }
    std::string key = std::move(keys_[head_]);
    head_ = (head_ + 1) % capacity;
    --count_;
    return key;
}

} // namespace tidepool
