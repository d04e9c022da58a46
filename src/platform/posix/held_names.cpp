#include "platform/posix/held_names.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <climits>
#include <cstring>

namespace tidepool::posix {

namespace {

enum SlotState : int { free_slot, being_written, held };

struct Slot {
    std::atomic<int> state{free_slot};
    int folder = AT_FDCWD;
    char name[NAME_MAX + 1] = {};
};

constexpr std::size_t slot_count = 64;

// With the signal notes (signals.cpp), the state shared with the signal handlers: a
// handler reads only the slots marked held, whose names are whole.
std::array<Slot, slot_count> slots;
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler reads the states");

} // namespace

HeldName::HeldName(int folder, std::string_view name) {
    if (name.empty() || name.size() > NAME_MAX) {
        return;
    }
    for (std::size_t i = 0; i < slot_count; ++i) {
        int expected = free_slot;
        if (slots[i].state.compare_exchange_strong(expected, being_written)) {
            slots[i].folder = folder;
            std::memcpy(slots[i].name, name.data(), name.size());
            slots[i].name[name.size()] = '\0';
            slots[i].state.store(held);
            slot_ = static_cast<int>(i);
            return;
        }
    }
}

HeldName::~HeldName() {
    if (slot_ >= 0) {
        slots[static_cast<std::size_t>(slot_)].state.store(free_slot);
    }
}

void removeHeldNamesNow() {
    for (Slot& slot : slots) {
        if (slot.state.load() == held) {
            unlinkat(slot.folder, slot.name, 0);
        }
    }
}

} // namespace tidepool::posix
