#pragma once

#include "common/fixed_queue.h"

#include <cstddef>
#include <string>

namespace tidepool {

/// The keyboard buffer: up to 15 key strings in the order typed, like a PC's. A key typed
/// into a full buffer is dropped.
class KeyBuffer {
public:
    static constexpr std::size_t capacity = 15;

    /// False when the buffer was full and the key was dropped.
    bool type(const std::string& key) { return keys_.push(key); }
    /// The oldest key, removed from the buffer; "" when none waits.
    std::string take() { return keys_.empty() ? std::string() : keys_.pop(); }
    bool empty() const { return keys_.empty(); }
    bool full() const { return keys_.full(); }
    std::size_t size() const { return keys_.size(); }
    void clear() { keys_.clear(); }

private:
    FixedQueue<std::string, capacity> keys_;
};

} // namespace tidepool
