#pragma once

#include <array>
#include <cstddef>
#include <utility>

namespace tidepool {

/// A first-in, first-out queue of at most `Capacity` entries in a fixed array: nothing is
/// allocated once it exists. The keyboard buffer and both tone players keep their queues
/// in one.
template <typename T, std::size_t Capacity> class FixedQueue {
public:
    static constexpr std::size_t capacity = Capacity;

    bool empty() const { return count_ == 0; }
    bool full() const { return count_ == Capacity; }
    std::size_t size() const { return count_; }
    std::size_t room() const { return Capacity - count_; }

    /// Appends at the back; false, changing nothing, when the queue is full.
    bool push(T value) {
        if (full()) {
            return false;
        }
        entries_[(head_ + count_) % Capacity] = std::move(value);
        ++count_;
        return true;
    }
    /// The oldest entry. The queue must not be empty.
    T& front() { return entries_[head_]; }
    const T& front() const { return entries_[head_]; }
    /// Removes the oldest entry and gives it back. The queue must not be empty.
    T pop() {
        T value = std::move(entries_[head_]);
        head_ = (head_ + 1) % Capacity;
        --count_;
        return value;
    }
    void clear() { head_ = count_ = 0; }

private:
    std::array<T, Capacity> entries_{};
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

} // namespace tidepool
