/*
 * Pairs each notice's text with the time it shows. The paths and reasons are put in as given, so a
 * caller that wants the home folder shortened calls shownPath first.
 */
#include "platform/notices.h"

#include <filesystem>
#include <utility>

namespace tidepool::notice {

std::string shownPath(std::string_view path, std::string_view home) {
    std::error_code error;
    // The path is normalised as text only, so links in it are not followed.
    const std::filesystem::path whole =
        std::filesystem::absolute(std::filesystem::path(path), error).lexically_normal();
    if (error) {
        return std::string(path);
    }
    std::string shown = whole.string();
    std::string folder(home);
    const auto separates = [](char c) {
        return c == '/' || c == static_cast<char>(std::filesystem::path::preferred_separator);
    };
    // A home of "/home/user/" is compared as "/home/user"; the size check keeps a lone "/" from
    // becoming empty.
    while (folder.size() > 1 && separates(folder.back())) {
        folder.pop_back();
    }
    // The character after the prefix must be a separator: "/home/user/a.png" becomes "~/a.png",
    // while "/home/user2/a.png" stays whole. An empty or one-character home shortens nothing, and
    // the home folder itself is shown in full.
    if (folder.size() > 1 && shown.size() > folder.size() && shown.starts_with(folder) &&
        separates(shown[folder.size()])) {
        // Appended, not joined with +, which GCC 12's release build takes for overlapping
        // copies.
        std::string from_home = "~";
        from_home += shown.substr(folder.size());
        shown = std::move(from_home);
    }
    return shown;
}

Notice saved(std::string_view path) {
    return {"Saved " + std::string(path), shown_ns};
}

Notice notSaved(std::string_view why) {
    return {"Not saved: " + std::string(why), failure_shown_ns};
}

Notice recording() {
    return {"Recording\u2026 Ctrl+Shift+F5 stops", shown_ns};
}

Notice paced(int fps) {
    return {std::to_string(fps) + " fps", shown_ns};
}

Notice paused() {
    return {"Paused \u2014 any key goes on", 0};
}

Notice scaled(ScaleMode mode) {
    return {mode == ScaleMode::crisp ? "Crisp: whole factors" : "Sharp: as large as fits",
            shown_ns};
}

Notice readout(std::string_view text) {
    // The text is copied, so the notice may outlive what the view points to.
    return {std::string(text), shown_ns};
}

} // namespace tidepool::notice
