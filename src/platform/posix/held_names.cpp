#include "platform/posix/held_names.h"

#include "platform/os/files.h"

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

/// The slot now holding `name` in `folder`; -1 when it cannot be held.
int hold(int folder, std::string_view name) {
    if (name.empty() || name.size() > NAME_MAX) {
        return -1;
    }
    for (std::size_t i = 0; i < slot_count; ++i) {
        int expected = free_slot;
        if (slots[i].state.compare_exchange_strong(expected, being_written)) {
            slots[i].folder = folder;
            std::memcpy(slots[i].name, name.data(), name.size());
            slots[i].name[name.size()] = '\0';
            slots[i].state.store(held);
            return static_cast<int>(i);
        }
    }
    return -1;
}

void release(int slot) {
    if (slot >= 0) {
        slots[static_cast<std::size_t>(slot)].state.store(free_slot);
    }
}

} // namespace

HeldName::HeldName(int folder, std::string_view name) : slot_(hold(folder, name)) {}

HeldName::~HeldName() {
    release(slot_);
}

void removeHeldNamesNow() {
    for (Slot& slot : slots) {
        if (slot.state.load() == held) {
            unlinkat(slot.folder, slot.name, 0);
        }
    }
}

} // namespace tidepool::posix

namespace tidepool::os {

HeldPath::HeldPath(const std::string& path) : slot_(posix::hold(AT_FDCWD, path)) {}

HeldPath::~HeldPath() {
    posix::release(slot_);
}

void removeHeldNamesNow() {
    posix::removeHeldNamesNow();
}

} // namespace tidepool::os
