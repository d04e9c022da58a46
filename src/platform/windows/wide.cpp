/*
 * Converts text between UTF-8 and UTF-16, and builds on that to give absolute paths in the "\\?\"
 * form and system error texts in UTF-8.
 */
#include "platform/windows/wide.h"

#include <windows.h>

namespace tidepool::windows {

std::wstring wide(std::string_view utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int size = static_cast<int>(utf8.size());
    // The first call only measures. As the size is passed explicitly, no terminator is counted or
    // written.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), length);
    return out;
}

std::string utf8(std::wstring_view wide) {
    if (wide.empty()) {
        return {};
    }
    const int size = static_cast<int>(wide.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, out.data(), length, nullptr, nullptr);
    return out;
}

std::wstring longPath(std::string_view utf8_path) {
    std::wstring path = wide(utf8_path);
    // Already in a form that must reach the system as it stands.
    if (path.rfind(L"\\\\?\\", 0) == 0 || path.rfind(L"\\\\.\\", 0) == 0) {
        return path;
    }
    // The system doesn't resolve "..", "/" or relative names after "\\?\", so that happens first.
    // This length counts the terminator; the second call's doesn't, and the resize drops it.
    const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0) {
        return path;
    }
    std::wstring full(length, L'\0');
    const DWORD written = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
    full.resize(written);
    if (full.rfind(L"\\\\", 0) == 0) {
        // "\\server\share\x" becomes "\\?\UNC\server\share\x".
        return L"\\\\?\\UNC\\" + full.substr(2); // a share: \\server\share\...
    }
    return L"\\\\?\\" + full;
}

std::string errorMessage(unsigned long code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&text),
        0, nullptr);
    std::string message = length > 0 ? utf8(std::wstring_view(text, length)) : std::string();
    LocalFree(text);
    // "Access is denied.\r\n" becomes "Access is denied", to fit inside a longer line. A code with
    // no system text falls back to its number.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.')) {
        message.pop_back();
    }
    if (message.empty()) {
        message = "error " + std::to_string(code);
    }
    return message;
}

} // namespace tidepool::windows
