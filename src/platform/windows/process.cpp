#include "platform/os/process.h"

#include "platform/windows/wide.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>

namespace tidepool::os {

namespace {

/// A program of the window's subsystem starts with no console: one started from Explorer
/// opens none. Started from a console, it takes that console's Ctrl+C and Ctrl+Break, and
/// writes to it where its output and error go nowhere else (a redirection or a pipe stays
/// theirs).
void writeToStartingConsole() {
    const bool out_given = GetStdHandle(STD_OUTPUT_HANDLE) != nullptr &&
                           GetStdHandle(STD_OUTPUT_HANDLE) != INVALID_HANDLE_VALUE;
    const bool error_given = GetStdHandle(STD_ERROR_HANDLE) != nullptr &&
                             GetStdHandle(STD_ERROR_HANDLE) != INVALID_HANDLE_VALUE;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) {
        return;
    }
    FILE* reopened = nullptr;
    if (!out_given) {
        _wfreopen_s(&reopened, L"CONOUT$", L"w", stdout);
    }
    if (!error_given) {
        _wfreopen_s(&reopened, L"CONOUT$", L"w", stderr);
    }
}

} // namespace

std::vector<std::string> programArguments(int argc, char** argv) {
    writeToStartingConsole();
    // Bytes as they are on the standard streams: no "\r" before each "\n", so that what a
    // run prints is what it prints elsewhere, and UTF-8 in the console.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) {
        return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
    }
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) {
        arguments.push_back(windows::utf8(wide[i]));
    }
    LocalFree(wide);
    return arguments;
}

std::string homeFolder() {
    const wchar_t* home = _wgetenv(L"USERPROFILE");
    return home != nullptr ? windows::utf8(home) : "";
}

} // namespace tidepool::os
