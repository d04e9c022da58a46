#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace tidepool {

/// How a Ctrl+Break press reaches the program.
enum class BreakHandling {
    /// The program stops at once, wherever it is, and reports "*Break*".
    immediate,
    /// The press is only noted; the next time a key is polled while one waits, the buffer
    /// is emptied and the program ends as it does after SPACE.
    atNextKey,
};

/// The keyboard buffer: up to 15 key strings in the order typed, like a PC's. A key typed
/// into a full buffer is dropped. Shared by every back-end.
class KeyBuffer {
public:
    static constexpr std::size_t capacity = 15;

    /// False when the buffer was full and the key was dropped.
    bool type(const std::string& key);
    /// The oldest key, removed from the buffer; "" when none waits.
    std::string take();
    bool empty() const { return count_ == 0; }
    bool full() const { return count_ == capacity; }
    std::size_t size() const { return count_; }
    void clear() { head_ = count_ = 0; }

private:
    std::array<std::string, capacity> keys_{};
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

} // namespace tidepool
