#include "platform/os/files.h"

#include "platform/windows/wide.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <random>
#include <string_view>
#include <utility>

namespace tidepool::os {

namespace {

using windows::errorMessage;
using windows::longPath;
using windows::wide;

/// The letters a temporary file's name ends in, picked at random.
constexpr std::wstring_view temporary_letters =
    L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t temporary_suffix_letters = 6;
/// The longest name a folder takes, in UTF-16 units.
constexpr std::size_t longest_name = 255;

[[noreturn]] void failWith(DWORD error) {
    throw FileFailure(errorMessage(error));
}

/// The folder and the name of a whole wide path.
std::pair<std::wstring, std::wstring> split(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return {path.substr(0, slash), path.substr(slash + 1)};
}

/// The names Windows keeps for its devices in every folder, with any extension
/// ("nul.png" is NUL too), and with any trailing dots and spaces, which it drops.
bool isDeviceName(std::wstring name) {
    while (!name.empty() && (name.back() == L'.' || name.back() == L' ')) {
        name.pop_back();
    }
    name = name.substr(0, name.find(L'.'));
    while (!name.empty() && name.back() == L' ') {
        name.pop_back();
    }
    CharUpperBuffW(name.data(), static_cast<DWORD>(name.size()));
    constexpr std::array<std::wstring_view, 6> devices = {L"CON", L"PRN",    L"AUX",
                                                          L"NUL", L"CONIN$", L"CONOUT$"};
    for (const std::wstring_view device : devices) {
        if (name == device) {
            return true;
        }
    }
    // COM1 to COM9 and LPT1 to LPT9, also with the superscript digits ¹ ² ³.
    if (name.size() == 4 && (name.rfind(L"COM", 0) == 0 || name.rfind(L"LPT", 0) == 0)) {
        const wchar_t digit = name[3];
        return (digit >= L'1' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' ||
               digit == L'\u00B3';
    }
    return false;
}

/// A handle closed when it goes.
class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() { reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& other) noexcept : handle_(other.release()) {}
    Handle& operator=(Handle&& other) noexcept {
        reset(other.release());
        return *this;
    }
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }
    void reset(HANDLE handle = INVALID_HANDLE_VALUE) {
        if (valid()) {
            CloseHandle(handle_);
        }
        handle_ = handle;
    }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

Handle openFolder(const std::wstring& folder) {
    // Held so that it may still be moved or renamed; its files follow it.
    return Handle(CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

/// The volume a whole path ("\\?\C:\..." or "\\?\UNC\server\share\...") is on, as
/// the start of that path.
std::wstring volumeOf(const std::wstring& path) {
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) {
        return L"\\\\?\\UNC";
    }
    return path.substr(0, std::min<std::size_t>(path.size(), 6)); // "\\?\C:"
}

/// The path a handle's file on `volume` has now, wherever its folder went meanwhile.
std::wstring pathOf(HANDLE handle, const std::wstring& volume) {
    // Its name on the volume; the longest path there is fits.
    std::string storage(sizeof(FILE_NAME_INFO) + 32768 * sizeof(wchar_t), '\0');
    auto* name = reinterpret_cast<FILE_NAME_INFO*>(storage.data());
    if (!GetFileInformationByHandleEx(handle, FileNameInfo, name,
                                      static_cast<DWORD>(storage.size()))) {
        failWith(GetLastError());
    }
    return volume + std::wstring(name->FileName, name->FileNameLength / sizeof(wchar_t));
}

} // namespace

struct TemporaryFile::Held {
    std::wstring volume;    ///< the start of the target's whole path, its volume
    std::wstring name;      ///< the target's name in its folder
    Handle folder;          ///< the target's folder, held open
    std::wstring temporary; ///< the temporary file's name in that folder
    Handle file;
    bool placed = false;

    ~Held() {
        if (file.valid() && !placed) {
            // Removed by its handle, wherever its folder is now.
            FILE_DISPOSITION_INFO remove{TRUE};
            SetFileInformationByHandle(file.get(), FileDispositionInfo, &remove, sizeof remove);
        }
    }
};

TemporaryFile::TemporaryFile(const std::string& target) : held_(std::make_unique<Held>()) {
    Held& held = *held_;
    const std::wstring whole = longPath(target);
    const auto [folder, name] = split(whole);
    held.volume = volumeOf(whole);
    held.name = name;
    held.folder = openFolder(folder);
    if (!held.folder.valid()) {
        // The folder is what is missing, not a file in it.
        failWith(GetLastError() == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : GetLastError());
    }
    std::random_device seed;
    std::mt19937 pick(seed());
    std::uniform_int_distribution<std::size_t> letter(0, temporary_letters.size() - 1);
    for (int attempt = 0; !held.file.valid(); ++attempt) {
        std::wstring temporary = L".";
        temporary += name.substr(0, longest_name - 2 - temporary_suffix_letters);
        temporary += L'.';
        for (std::size_t i = 0; i < temporary_suffix_letters; ++i) {
            temporary += temporary_letters[letter(pick)];
        }
        // Opened as bytes, as every file of the program is: no text mode, no conversion.
        held.file = Handle(CreateFileW((folder + L"\\" + temporary).c_str(),
                                       GENERIC_READ | GENERIC_WRITE | DELETE,
                                       FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
        if (held.file.valid()) {
            held.temporary = std::move(temporary);
        } else if (GetLastError() != ERROR_FILE_EXISTS || attempt == 100) {
            failWith(GetLastError());
        }
    }
}

TemporaryFile::~TemporaryFile() = default;

void TemporaryFile::write(const char* data, std::size_t size) {
    while (size > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        DWORD wrote = 0;
        if (!WriteFile(held_->file.get(), data, chunk, &wrote, nullptr)) {
            failWith(GetLastError());
        }
        data += wrote;
        size -= wrote;
    }
}

void TemporaryFile::replaceTarget() {
    Held& held = *held_;
    if (!FlushFileBuffers(held.file.get())) {
        failWith(GetLastError());
    }
    // Where the folder is now, if it was moved during the run.
    const std::wstring folder = split(pathOf(held.file.get(), held.volume)).first;
    const std::wstring target = folder + L"\\" + held.name;
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        // A file replaced keeps its rights, its attributes and its identity.
        const std::wstring temporary = folder + L"\\" + held.temporary;
        held.file.reset();
        if (!ReplaceFileW(target.c_str(), temporary.c_str(), nullptr,
                          REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
            const DWORD error = GetLastError();
            DeleteFileW(temporary.c_str());
            failWith(error);
        }
        held.placed = true;
        SetFileAttributesW(target.c_str(), attributes); // where the system leaves them out
        return;
    }
    // A new file: renamed by its handle into its folder, wherever that is now.
    const std::size_t bytes = sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t);
    std::string storage(bytes, '\0');
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(storage.data());
    rename->ReplaceIfExists = FALSE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
    target.copy(rename->FileName, target.size());
    if (!SetFileInformationByHandle(held.file.get(), FileRenameInfo, rename,
                                    static_cast<DWORD>(bytes))) {
        failWith(GetLastError());
    }
    held.placed = true;
    held.file.reset();
}

std::optional<std::string> entryProblem(const std::string& path) {
    const std::wstring whole = longPath(path);
    const auto [folder, name] = split(whole);
    if (isDeviceName(name) || path.rfind("\\\\.\\", 0) == 0) {
        return "it is not a regular file";
    }
    const DWORD attributes = GetFileAttributesW(whole.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return "it is a folder";
        }
        if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
            return errorMessage(ERROR_ACCESS_DENIED);
        }
        // A file one may not write is kept, though its folder would let a new file take
        // its name.
        const Handle file(CreateFileW(whole.c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid() && GetLastError() != ERROR_SHARING_VIOLATION) {
            return errorMessage(GetLastError());
        }
    }
    const DWORD folder_attributes = GetFileAttributesW(folder.c_str());
    if (folder_attributes != INVALID_FILE_ATTRIBUTES &&
        (folder_attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return errorMessage(ERROR_DIRECTORY);
    }
    return std::nullopt;
}

std::string entryOf(const std::string& path) {
    const std::wstring whole = longPath(path);
    const auto [folder, name] = split(whole);
    // The folder as the system finds it, and the name in upper case: x.png and X.png are
    // one file.
    std::wstring found = folder;
    const Handle held = openFolder(folder);
    if (held.valid()) {
        try {
            found = pathOf(held.get(), volumeOf(whole));
        } catch (const FileFailure&) {
        }
    }
    std::wstring entry = found + L"\\" + name;
    CharUpperBuffW(entry.data(), static_cast<DWORD>(entry.size()));
    return windows::utf8(entry);
}

bool isThisProgram(const std::string& path) {
    std::wstring program(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
        if (length == 0) {
            return false;
        }
        if (length < program.size()) {
            program.resize(length);
            break;
        }
        program.resize(program.size() * 2);
    }
    const auto identity = [](const std::wstring& file, BY_HANDLE_FILE_INFORMATION& info) {
        const Handle handle(
            CreateFileW(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        return handle.valid() && GetFileInformationByHandle(handle.get(), &info);
    };
    BY_HANDLE_FILE_INFORMATION a{};
    BY_HANDLE_FILE_INFORMATION b{};
    return identity(program, a) && identity(longPath(path), b) &&
           a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

// Windows ends a process at once with no signal a handler could take: a held path needs
// nothing to be kept.
HeldPath::HeldPath(const std::string&) {}

HeldPath::~HeldPath() = default;

void removeHeldNamesNow() {}

bool createNewFile(const std::string& path) {
    const Handle file(CreateFileW(longPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.valid()) {
        return true;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) {
        failWith(GetLastError());
    }
    return false;
}

void removeFile(const std::string& path) {
    DeleteFileW(longPath(path).c_str());
}

} // namespace tidepool::os
