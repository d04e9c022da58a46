/*
 * Starts a program with CreateProcessW, its output going to two files in the temporary folder, and
 * lets a test wait for it and read what it wrote. The constructor builds the three things the call
 * needs: one quoted command line, a complete environment block and inheritable handles for the
 * standard streams. The process handle stays open until the destructor, which ends a program whose
 * exit waitFor has not seen.
 */
#include "support/process.h"

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tidepool::testing {

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::wstring wide(const std::string& utf8) {
    // UTF-16 needs no more units than UTF-8 has bytes, so this is large enough. Empty text makes
    // the conversion return 0, and the resize then gives an empty string.
    std::wstring out(utf8.size() + 1, L'\0');
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                           out.data(), static_cast<int>(out.size()));
    out.resize(static_cast<std::size_t>(length));
    return out;
}

/// One argument as the programs' command line reads it back (CommandLineToArgvW).
std::wstring quoted(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) {
        return arg;
    }
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are special just before a quote: there they are doubled and one more escapes
        // the quote, so one backslash and a quote become three and a quote. Before other
        // characters they stay as they are.
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    // Trailing backslashes are doubled too, or the last would escape the closing quote.
    out.append(backslashes * 2, L'\\');
    out += L'"';
    return out;
}

// The TRUE lets the child inherit the handle. Sharing for reading and writing lets readAll open an
// output file while the child still holds it for writing.
HANDLE inheritable(const std::wstring& path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

BackgroundProcess::BackgroundProcess(
    const std::string& binary, const std::vector<std::string>& args,
    const std::vector<std::pair<std::string, std::string>>& environment,
    const std::string& folder) {
    static int count = 0;
    wchar_t temporary[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temporary);
    char stem_bytes[MAX_PATH * 3];
    WideCharToMultiByte(CP_UTF8, 0, temporary, -1, stem_bytes, sizeof stem_bytes, nullptr, nullptr);
    const std::string stem = std::string(stem_bytes) + "tidepool-run-" +
                             std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++count);
    out_path_ = stem + ".out";
    err_path_ = stem + ".err";

    std::wstring command_line = quoted(wide(binary));
    for (const std::string& arg : args) {
        command_line += L" " + quoted(wide(arg));
    }
    // The environment of this process with the test's changes.
    std::vector<std::pair<std::wstring, std::wstring>> changed;
    for (const auto& [name, value] : environment) {
        changed.emplace_back(wide(name), wide(value));
    }
    std::wstring block;
    wchar_t* own = GetEnvironmentStringsW();
    for (const wchar_t* entry = own; *entry != L'\0'; entry += wcslen(entry) + 1) {
        const std::wstring line(entry);
        bool replaced = false;
        for (const auto& change : changed) {
            // Comparing with the equals sign included keeps a change to PATH from also matching
            // PATHEXT. Case is ignored, as Windows does for variable names.
            replaced = replaced || _wcsnicmp(line.c_str(), (change.first + L"=").c_str(),
                                             change.first.size() + 1) == 0;
        }
        if (!replaced) {
            block += line + L'\0';
        }
    }
    FreeEnvironmentStringsW(own);
    for (const auto& [name, value] : changed) {
        // A variable with an empty value was dropped above and is not added back, which removes
        // it.
        if (!value.empty()) {
            block += name + L"=" + value + L'\0';
        }
    }
    // Each entry ends in a null, and this extra one ends the block.
    block += L'\0';

    const HANDLE in = inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
    const HANDLE out = inheritable(wide(out_path_), GENERIC_WRITE, CREATE_ALWAYS);
    const HANDLE err = inheritable(wide(err_path_), GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION started{};
    const std::wstring where = wide(folder);
    // CreateProcessW may write into the command line, so it gets the string's own modifiable
    // buffer.
    const BOOL ok = CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE,
                                   CREATE_UNICODE_ENVIRONMENT, block.data(),
                                   folder.empty() ? nullptr : where.c_str(), &startup, &started);
    // The child has its own inherited copies, so these are closed whether or not it started.
    CloseHandle(in);
    CloseHandle(out);
    CloseHandle(err);
    if (!ok) {
        throw std::runtime_error("cannot start " + binary);
    }
    CloseHandle(started.hThread);
    process_ = reinterpret_cast<std::intptr_t>(started.hProcess);
}

BackgroundProcess::~BackgroundProcess() {
    const auto process = reinterpret_cast<HANDLE>(process_);
    if (process != nullptr) {
        if (!status_) {
            TerminateProcess(process, 137);
            // Termination is asynchronous, and the files below cannot be deleted while the process
            // still has them open.
            WaitForSingleObject(process, INFINITE);
        }
        CloseHandle(process);
    }
    DeleteFileW(wide(out_path_).c_str());
    DeleteFileW(wide(err_path_).c_str());
}

void BackgroundProcess::signal(int) const {
    // Windows has no signals to send: the tests that send them are POSIX's alone.
    throw std::logic_error("no signals on Windows");
}

std::optional<int> BackgroundProcess::waitFor(std::chrono::milliseconds limit) {
    const auto process = reinterpret_cast<HANDLE>(process_);
    if (!status_ &&
        WaitForSingleObject(process, static_cast<DWORD>(limit.count())) == WAIT_OBJECT_0) {
        DWORD code = 0;
        GetExitCodeProcess(process, &code);
        // The unsigned code is stored as an int, so a crash with 0xC0000005 shows as -1073741819.
        status_ = static_cast<int>(code);
    }
    return status_;
}

std::string BackgroundProcess::out() const {
    return readAll(out_path_);
}

std::string BackgroundProcess::err() const {
    return readAll(err_path_);
}

} // namespace tidepool::testing
