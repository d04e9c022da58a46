/*
 * Turns a list of key names into key presses, in order. parseKeyNames cuts the text into tokens
 * and keyFor decides on each: a single printable character first, then ctrl+break, then a name
 * with at most one prefix taken off. The first token that is no key ends the reading and is given
 * back as it was written, without the keys before it.
 */
#include "app/key_names.h"

#include "platform/pc/pc_keys.h"

#include <cctype>
#include <optional>

namespace tidepool {

namespace {

std::string lowered(std::string_view text) {
    std::string result(text);
    for (char& character : result) {
        // tolower is undefined for most negative values, which a plain char can hold, hence the
        // inner cast.
        character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    }
    return result;
}

std::optional<KeyPress> keyFor(std::string_view token) {
    // Tested before lowering, so "A" keeps its case, while longer names match in either case.
    if (token.size() == 1 && std::isprint(static_cast<unsigned char>(token[0]))) {
        return KeyPress{std::string(token)};
    }
    const std::string name = lowered(token);
    if (name == "ctrl+break") {
        return KeyPress{"", true};
    }
    Modifier modifier = Modifier::none;
    std::string_view base = name;
    for (const auto& [prefix, held] : {std::pair{std::string_view("alt+"), Modifier::alt},
                                       std::pair{std::string_view("ctrl+"), Modifier::ctrl},
                                       std::pair{std::string_view("shift+"), Modifier::shift}}) {
        // The size test leaves a bare "alt+" whole instead of taking an empty key name from it.
        if (base.starts_with(prefix) && base.size() > prefix.size()) {
            modifier = held;
            base.remove_prefix(prefix.size());
            break;
        }
    }
    if (modifier == Modifier::none && name.size() > 1 && findPcKey(name) == nullptr) {
        return std::nullopt;
    }
    if (auto key = pcKeyString(base, modifier)) {
        return KeyPress{*key};
    }
    return std::nullopt;
}

} // namespace

std::variant<std::vector<KeyPress>, BadKeyName> parseKeyNames(std::string_view text) {
    std::vector<KeyPress> keys;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == ' ' || text[pos] == '\t') {
            ++pos;
            continue;
        }
        const std::size_t end = text.find_first_of(" \t", pos);
        const std::string_view token =
            text.substr(pos, end == std::string_view::npos ? text.size() - pos : end - pos);
        pos = end == std::string_view::npos ? text.size() : end;
        if (auto key = keyFor(token)) {
            keys.push_back(*key);
        } else {
            return BadKeyName{std::string(token)};
        }
    }
    return keys;
}

} // namespace tidepool
