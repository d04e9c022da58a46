#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tidepool {

/// The modifier held with a key; at most one counts, as on a PC (Alt over Ctrl over Shift).
enum class Modifier { none, shift, ctrl, alt };

/// A key of the PC keyboard with the key strings it gives alone and with each modifier.
/// Extended keys give NUL + their scan-code character. An empty string means the
/// combination gives nothing.
struct PcKey {
    std::string_view name;
    std::string_view normal;
    std::string_view shift;
    std::string_view ctrl;
    std::string_view alt;

    std::string_view with(Modifier modifier) const;
};

/// Every key that has a name: letters, digits, the editing, cursor and function keys.
std::span<const PcKey> pcKeys();

/// The key of that name ("a", "7", "enter", "pgup", "f11", ...), or nullptr.
const PcKey* findPcKey(std::string_view name);

/// The key string of a named key with a modifier; nullopt when there is no such key or
/// the combination gives nothing.
std::optional<std::string> pcKeyString(std::string_view name, Modifier modifier);

} // namespace tidepool
